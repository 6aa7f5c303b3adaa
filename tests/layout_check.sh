#!/usr/bin/env bash
# Reads what a screenshot run's FLTK windows recorded under QUELVO_LAYOUT_CHECK: fails when a
# caption does not fit its control or a shown control lies outside its window's client
# area, when a caption was measured with another face than Wine's metric-compatible ones,
# or when one of the named controls (FORM:CONTROL) was never measured at all.
# Usage: layout_check.sh LAYOUT_FILE REPORT_FILE [FORM:CONTROL...]
set -u
layout=$1
report=$2
shift 2
[ -s "$layout" ] || { echo "FAIL: no layout was recorded in $layout"; exit 1; }
cp "$layout" "$report"
status=0
captions=$(grep -c '"check":"caption"' "$layout")
places=$(grep -c '"check":"place"' "$layout")
echo "layout: $captions captions and $places places measured (kept in $report)"
if grep -q '"ok":false' "$layout"; then
  echo "FAIL: captions or controls that overflow:"
  grep '"ok":false' "$layout"
  status=1
fi
# MS Sans Serif and Tahoma must be drawn with their twins, whose widths the windows expect.
wrong=$(grep '"check":"caption"' "$layout" | grep '"face":"\(MS Sans Serif\|Tahoma\)"' |
  grep -v '"font":"/usr/share/wine/fonts/' || true)
if [ -n "$wrong" ]; then
  echo "FAIL: captions drawn without Wine's faces (is fonts-wine installed?):"
  echo "$wrong"
  status=1
fi
for want in "$@"; do
  form=${want%%:*}
  control=${want#*:}
  if ! grep "\"form\":\"$form\"" "$layout" | grep '"check":"caption"' | grep -q "\"control\":\"$control\""; then
    echo "FAIL: the caption of $form $control was never measured"
    status=1
  fi
done
exit $status
