#!/usr/bin/env bash
# Shows the demonstration window with real FLTK windows under Xvfb, works it with the
# mouse and keyboard, keeps screenshots and checks what the program recorded, and that
# every caption fits its control and every shown control its window.
# Usage: fltk_screenshots.sh DEMO_PROGRAM SCREENSHOT_FOLDER
# Exit 77 (skipped) only when Xvfb or the X tools are missing.
set -u
demo=$1
shots=$2

. "$(dirname "$0")/../support/xvfb.sh"
xvfb_require xdotool import convert compare
mkdir -p "$shots"
xvfb_scratch

fail() {
  echo "FAIL: $*"
  [ -f "$work/transcript" ] && { echo "--- transcript"; cat "$work/transcript"; }
  [ -s "$work/demo.out" ] && { echo "--- program output"; tail -n 60 "$work/demo.out"; }
  exit 1
}

xvfb_start 97 140 || fail "no display could be started"

# Takes a screenshot and checks that it is not one flat colour.
shoot() {
  sleep 0.5
  import -window root "$shots/$1.png" || fail "screenshot $1"
  not_blank "$shots/$1.png" || fail "$1.png is blank"
}

# How many pixels of a region of the screen differ between two screenshots.
region_diff() {
  convert "$shots/$1.png" -crop "$3" +repage "$work/a.png"
  convert "$shots/$2.png" -crop "$3" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

# Twips of the demonstration window to pixels at 96 dpi (15 twips a pixel).
px() { echo $(( ($1 + 7) / 15 )); }

mkdir -p "$work/machine"
QUELVO_UI=fltk QUELVO_MACHINE="$work/machine" QUELVO_TRANSCRIPT="$work/transcript" QUELVO_LAYOUT_CHECK="$work/layout" "$demo" >"$work/demo.out" 2>&1 &
app_pid=$!

main=$(wait_window "Démonstration des contrôles") || fail "the window did not show"
shoot main

# A click on Check1 runs its Click once, which checks its twin Check2 through the model.
check2="$(px 3000)x$(px 255)+$(px 120)+$(px 780)"
xdotool mousemove --window "$main" "$(px 300)" "$(px 600)" click 1
shoot checked
changed=$(region_diff main checked "$check2")
echo "Check2 pixels changed: $changed"
[ "${changed:-0}" -gt 0 ] || fail "Check2 did not follow Check1"

# "Demander" opens the Yes/No message box; Enter takes its default, Oui.
xdotool mousemove --window "$main" "$(px 780)" "$(px 3540)" click 1
box=$(wait_window "Démo") || fail "the message box did not show"
shoot msgbox
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key --clearmodifiers Return
sleep 0.5
# Then the input box with its default text; Enter answers OK.
box=$(wait_window "Démo") || fail "the input box did not show"
shoot inputbox
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key --clearmodifiers Return
sleep 0.5
shoot answered

# "Fin" ends the program at once with code 3.
xdotool mousemove --window "$main" "$(px 2220)" "$(px 3540)" click 1
code=0
app_wait_end 5 || code=$?
[ "$code" -ne 124 ] || fail "the program did not end"
[ "$code" -eq 3 ] || fail "exit status $code, expected 3"

grep '"event":"msgbox"' "$work/transcript" | grep -q '"answer":"Yes"' || fail "no Yes answer recorded"
grep '"event":"inputbox"' "$work/transcript" | grep -q '"answer":"Anonyme"' || fail "no input box answer recorded"
grep -q '"event":"end"' "$work/transcript" || fail "no end recorded"
bash "$(dirname "$0")/../layout_check.sh" "$work/layout" "$shots/demo-layout.txt" Demo:Check1 || fail "layout"
echo "screenshots kept in $shots"
exit 0
