#!/usr/bin/env bash
# Shows the demonstration window of the Windows build with Win32 controls under Wine (in a
# virtual desktop on Xvfb), works it with the mouse and keyboard, keeps screenshots and checks
# what the program recorded, that every caption fits its control in the face it asked for,
# and that every shown control lies inside its container. Programs named after the folder
# are started too, each screenshot taken once its first window (or first message) shows.
# Usage: win32_screenshots.sh DEMO_EXE SCREENSHOT_FOLDER [PROGRAM_EXE...]
# Exit 77 (skipped) only when Wine, Xvfb or the X tools are missing.
set -u
demo=$1
shots=$2
shift 2

. "$(dirname "$0")/../support/xvfb.sh"
. "$(dirname "$0")/../support/wine.sh"
xvfb_require xdotool import convert compare
wine_require
mkdir -p "$shots"
xvfb_scratch

fail() {
  echo "FAIL: $*"
  [ -f "$work/transcript" ] && { echo "--- transcript"; cat "$work/transcript"; }
  [ -s "$work/demo.out" ] && { echo "--- program output"; tail -n 60 "$work/demo.out"; }
  exit 1
}

xvfb_start 150 190 reset || fail "no display could be started"
wine_prepare 1024x768 || fail "no Wine prefix could be made"

# Takes a screenshot of the desktop and checks that it is not one flat colour.
shoot() {
  sleep 0.7
  import -window root -crop 1024x768+0+0 +repage "$shots/$1.png" || fail "screenshot $1"
  not_blank "$shots/$1.png" || fail "$1.png is blank"
}

# How many pixels of a region of the screen differ between two screenshots.
region_diff() {
  convert "$shots/$1.png" -crop "$3" +repage "$work/a.png"
  convert "$shots/$2.png" -crop "$3" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

# Waits until the transcript FILE records that FORM was shown.
wait_shown() {
  for _ in $(seq 300); do
    grep -q "\"event\":\"show\",\"form\":\"$2\"" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the transcript records an event of this kind.
wait_event() {
  for _ in $(seq 100); do
    grep -q "\"event\":\"$1\"" "$work/transcript" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Keys go to the virtual desktop's X window.
key() {
  local desktop
  desktop=$(xdotool search --onlyvisible --name "Wine desktop" 2>/dev/null | tail -n 1)
  [ -n "$desktop" ] && xdotool windowfocus --sync "$desktop" 2>/dev/null
  xdotool key --clearmodifiers "$1"
}

# The demonstration window sits at the desktop's top left corner; its client area begins
# inside Wine's fixed single border and caption (3 and 19 pixels at 96 dpi).
client_x=3
client_y=22
# Twips of the demonstration window to screen pixels at 96 dpi (15 twips a pixel).
sx() { echo $(( ($1 + 7) / 15 + client_x )); }
sy() { echo $(( ($1 + 7) / 15 + client_y )); }

QUELVO_TRANSCRIPT="$(winpath "$work/transcript")" QUELVO_LAYOUT_CHECK="$(winpath "$work/layout")" \
  "$wine" "$demo" >"$work/demo.out" 2>&1 &
app_pid=$!

wait_shown "$work/transcript" Demo || fail "the window did not show"
shoot main

# A click on Check1 runs its Click once, which checks its twin Check2 through the model.
check2="200x17+$(sx 120)+$(sy 780)"
xdotool mousemove "$(sx 300)" "$(sy 600)" click 1
shoot checked
changed=$(region_diff main checked "$check2")
echo "Check2 pixels changed: $changed"
[ "${changed:-0}" -gt 0 ] || fail "Check2 did not follow Check1"

# The text box's tool tip.
xdotool mousemove "$(sx 5200)" "$(sy 1820)"
sleep 1.5
shoot tooltip

# "Demander" opens the Yes/No message box; Enter takes its default, Oui.
xdotool mousemove "$(sx 780)" "$(sy 3540)" click 1
wait_event msgbox || true
shoot msgbox
key Return
# Then the input box with its default text; Enter answers OK.
sleep 0.7
shoot inputbox
key Return
wait_event inputbox || fail "the input box was not answered"
shoot answered

# Typing at the end of the text box's text.
name_box="250x19+$(sx 3360)+$(sy 1680)"
xdotool mousemove "$(sx 6900)" "$(sy 1820)" click 1
key End
key z
shoot typed
changed=$(region_diff answered typed "$name_box")
echo "text box pixels changed by typing: $changed"
[ "${changed:-0}" -gt 0 ] || fail "the typed letter did not show"

# "Aide" shows the help window modally; Enter is its default button, which hides it.
xdotool mousemove "$(sx 5100)" "$(sy 3540)" click 1
wait_shown "$work/transcript" F_Help || fail "the help window did not show"
shoot help
key Return
sleep 0.7

# "Fin" ends the program at once with code 3.
xdotool mousemove "$(sx 2220)" "$(sy 3540)" click 1
code=0
app_wait_end 10 || code=$?
[ "$code" -ne 124 ] || fail "the program did not end"
[ "$code" -eq 3 ] || fail "exit status $code, expected 3"

grep '"event":"msgbox"' "$work/transcript" | grep -q '"answer":"Yes"' || fail "no Yes answer recorded"
grep '"event":"inputbox"' "$work/transcript" | grep -q '"answer":"Anonyme"' || fail "no input box answer recorded"
grep -q '"event":"end"' "$work/transcript" || fail "no end recorded"
wine_layout_check "$work/layout" "$shots/demo-layout.txt"
grep '"form":"Demo"' "$work/layout" | grep -q '"control":"Check1"' || fail "Check1 was never measured"
wine_stop

# The suite's programs: each one's first window, on a machine without the network whose
# servers are a closed loopback port, so that nothing they try leaves this computer.
mkdir -p "$work/machine"
{
  printf '[system]\r\nconnected=0\r\n[servers]\r\n'
  for server in download rescue product; do printf '%s=ftp://127.0.0.1:9\r\n' "$server"; done
  for server in help maker symantec lavasoft spybot office; do printf '%s=http://127.0.0.1:9\r\n' "$server"; done
} >"$work/machine/machine.ini"
export QUELVO_MACHINE
QUELVO_MACHINE=$(winpath "$work/machine")
for program in "$@"; do
  name=$(basename "$program" .exe)
  rm -f "$work/transcript" "$work/layout"
  QUELVO_TRANSCRIPT="$(winpath "$work/transcript")" QUELVO_LAYOUT_CHECK="$(winpath "$work/layout")" \
    "$wine" "$program" >"$work/demo.out" 2>&1 &
  app_pid=$!
  # A first run asks for the update folder before the window shows: the screenshot of the
  # question, then "-" (no update folder) and Enter; message boxes (a machine without the
  # network has a few) are answered with Enter.
  shown=""
  for round in $(seq 8); do
    for _ in $(seq $((round == 1 ? 150 : 50))); do
      grep -q '"event":"show"' "$work/transcript" 2>/dev/null && { shown=1; break; }
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$shown" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    shoot "$name-question$round"
    [ "$round" -eq 1 ] && key minus
    key Return
  done
  if [ -z "$shown" ]; then
    # A program started without what it needs says so in a message box and ends.
    kill -0 "$app_pid" 2>/dev/null && fail "$name showed no window"
    grep -q '"event":"msgbox"' "$work/transcript" 2>/dev/null || fail "$name ended without showing anything"
    echo "$name: a message box, then the end"
  else
    sleep 1
    shoot "$name"
    wine_layout_check "$work/layout" "$shots/$name-layout.txt"
  fi
  kill "$app_pid" 2>/dev/null
  wine_stop
  wait "$app_pid" 2>/dev/null
  app_pid=""
done
echo "screenshots kept in $shots"
exit 0
