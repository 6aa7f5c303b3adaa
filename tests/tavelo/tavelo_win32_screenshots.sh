#!/usr/bin/env bash
# The assistant's screenshot walk (see vitrine.cpp) with the Windows build's Win32 controls
# under Wine, in a virtual desktop on Xvfb: a screenshot of every screen, and the layout the
# renderer measured checked as for the suite's other Win32 windows.
# Usage: tavelo_win32_screenshots.sh VITRINE_EXE SCREENSHOT_FOLDER
# Exit 77 (skipped) only when Wine, Xvfb or the X tools are missing.
set -u
prog=$1
shots=$2
. "$(dirname "$0")/../support/xvfb.sh"
. "$(dirname "$0")/../support/wine.sh"
xvfb_require xdotool import convert
wine_require
mkdir -p "$shots"
xvfb_scratch
fail() {
  echo "FAIL: $*"
  [ -s "$work/out.log" ] && { echo "--- program output"; tail -n 60 "$work/out.log"; }
  exit 1
}

xvfb_start 241 280 reset || fail "no display could be started"
wine_prepare 1024x768 || fail "no Wine prefix could be made"

# The machine of the FLTK walk: no network, statistics worth reading, Spybot on drive C.
mkdir -p "$work/machine/drives/c/tavelo" "$work/machine/drives/c/WINDOWS"
printf '[system]\r\nwindows=C:\\WINDOWS\r\nsystem=C:\\WINDOWS\\system32\r\nsystemdrive=C:\r\ndpi=96\r\nconnected=0\r\n[drives]\r\nC=3\r\n' \
  >"$work/machine/machine.ini"
printf '[TAVELO]\r\nCompteur=57\r\nCask=12\r\nAask=1\r\nAexec=1\r\nSask=3\r\nNask=10\r\nNexec=4\r\nWask=2\r\nOask=0\r\n' \
  >"$work/machine/drives/c/tavelo/tavelo.ini"
spybot="$work/machine/drives/c/Program Files/Spybot - Search & Destroy"
mkdir -p "$spybot" && : >"$spybot/SpybotSD.exe"

screens="intro groupe-Command2 groupe-Command4 groupe-Command6 groupe-Command19 groupe-Command20
  page-1 page-2 page-3 page-4 page-5 page-6 page-7 page-8 page-9 page-10 page-11 page-12 page-20 page-noel
  suite-1 suite-5
  Command13 Command14 Command18 installation-1 installation-2 installation-3 installation-4 installation-fin"
QUELVO_MACHINE="$(winpath "$work/machine")" QUELVO_LAYOUT_CHECK="$(winpath "$work/layout")" \
  "$wine" "$prog" "$(winpath "$work")" >"$work/out.log" 2>&1 &
app_pid=$!
for name in $screens fin; do
  # The program writes the name of each screen once it is drawn; Wine is slow to start.
  for _ in $(seq 900); do
    [ "$(tr -d '\r' <"$work/montre" 2>/dev/null)" = "$name" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(tr -d '\r' <"$work/montre" 2>/dev/null)" = "$name" ] ||
    fail "the screen $name did not appear (last shown: $(cat "$work/montre" 2>/dev/null))"
  [ "$name" = fin ] && break
  sleep 0.5
  import -window root -crop 1024x768+0+0 +repage "$shots/tavelo-win32-$name.png" || fail "no screenshot $name"
  not_blank "$shots/tavelo-win32-$name.png" || fail "screenshot $name is blank"
  : >"$work/suivant"
done
wine_layout_check "$work/layout" "$shots/tavelo-win32-layout.txt"
kill "$app_pid" 2>/dev/null
wine_stop
wait "$app_pid" 2>/dev/null
app_pid=""
echo "screenshots in $shots"
