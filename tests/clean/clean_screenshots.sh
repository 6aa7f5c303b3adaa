#!/usr/bin/env bash
# Shows the cleaner in real windows under Xvfb, works it with the mouse and keeps
# screenshots of the simple panel, the full panel, the help window and a review. Every
# caption drawn is measured with the renderer's fonts against its control, and every shown
# control against its window's client area: an overflow fails the run.
# Usage: clean_screenshots.sh CLEAN_PROGRAM SCREENSHOT_FOLDER
# Exit 77 (skipped) only when Xvfb or the X tools are missing.
set -u
prog=$1
shots=$2
. "$(dirname "$0")/../support/xvfb.sh"
xvfb_require xdotool import convert
mkdir -p "$shots"
xvfb_scratch
fail() { echo "FAIL: $*"; exit 1; }

xvfb_start 141 190 || fail "no display for Xvfb"
export QUELVO_UI=fltk QUELVO_MACHINE=$work/machine QUELVO_TRANSCRIPT=$work/transcript
export QUELVO_LAYOUT_CHECK=$work/layout
mkdir -p "$work/machine/drives/c/docs" "$work/machine/drives/c/WINDOWS" "$work/machine/drives/c/tavelo"
printf '[system]\r\nwindows=C:\\WINDOWS\r\nsystem=C:\\WINDOWS\\system32\r\nsystemdrive=C:\r\ndpi=96\r\n[drives]\r\nC=3\r\nE=2\r\n' \
  >"$work/machine/machine.ini"
for f in a.tmp b.tmp rapport.old; do echo x >"$work/machine/drives/c/docs/$f"; done
"$(dirname "$prog")/reg" add 'HKLM\Software\Quelvo\Quelvo' /v RépertoireMiseAJour /t REG_SZ /d - /f >/dev/null 2>&1 ||
  fail "reg is missing beside the program"

# The window's client area: placed at a quarter across and a third down (twips / 15).
wx=0; wy=0
window_origin() {
  local id
  id=$(wait_window "* Suppression des fichiers temporaires") || fail "the window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  wx=$X; wy=$Y
  sleep 0.5
}
# Clicks the centre of a control given in twips inside the window.
click_twips() {
  xdotool mousemove $((wx + ($1 + $3 / 2) / 15)) $((wy + ($2 + $4 / 2) / 15)) click 1
  sleep 0.7
}
shoot() {
  import -window root "$shots/clean-$1.png" || fail "no screenshot $1"
  not_blank "$shots/clean-$1.png" || fail "screenshot $1 is blank"
}

"$prog" >"$work/out.log" 2>&1 &
app_pid=$!
window_origin
shoot simple
click_twips 4670 3360 1335 375   # Avancés
click_twips 3720 3480 3375 255   # poubel off and on: both of its captions get measured
click_twips 3720 3480 3375 255
click_twips 3720 1440 3615 375   # CleanIE off and on: its warning in lblinfo
click_twips 3720 1440 3615 375
shoot full
click_twips 5520 960 735 255     # Aide
sleep 0.5
shoot help
xdotool key Return; sleep 0.7    # Ok of the help window
click_twips 4080 960 1215 375    # Recenser
sleep 1
shoot review
click_twips 3360 3360 1335 375   # Annuler: back to the selection, nothing deleted
click_twips 120 0 0 0 >/dev/null 2>&1
xdotool key Escape >/dev/null 2>&1
kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=""
for f in a.tmp b.tmp rapport.old; do
  [ -f "$work/machine/drives/c/docs/$f" ] || fail "$f was deleted by a review that was cancelled"
done
grep -q '"form":"F_Help"' "$work/transcript" || fail "the help window was not shown"
bash "$(dirname "$0")/../layout_check.sh" "$work/layout" "$shots/clean-layout.txt" \
  F_Main:Check4 F_Main:fUnités F_Main:fExt F_Main:CleanIE F_Main:Label1 F_Main:eExec F_Help:bOk || exit 1
echo "screenshots in $shots"
