#!/usr/bin/env bash
# Shows the assistant's window in real windows under Xvfb and keeps screenshots of the group
# menu, a module page, the year-end page, the statistics page, the installation mid-way and at
# its end, and the configuration page. Every caption drawn is
# measured with the renderer's fonts against its control, and every shown control against
# its window's client area: an overflow fails the run.
# Usage: tavelo_screenshots.sh VITRINE_PROGRAM SCREENSHOT_FOLDER
# Exit 77 (skipped) only when Xvfb or the X tools are missing.
set -u
prog=$1
shots=$2
. "$(dirname "$0")/../support/xvfb.sh"
xvfb_require xdotool import convert
mkdir -p "$shots"
xvfb_scratch
fail() { echo "FAIL: $*"; exit 1; }

xvfb_start 191 240 || fail "no display for Xvfb"
export QUELVO_UI=fltk QUELVO_MACHINE=$work/machine QUELVO_TRANSCRIPT=$work/transcript
export QUELVO_LAYOUT_CHECK=$work/layout
mkdir -p "$work/machine/drives/c/tavelo" "$work/machine/drives/c/WINDOWS"
printf '[system]\r\nwindows=C:\\WINDOWS\r\nsystem=C:\\WINDOWS\\system32\r\nsystemdrive=C:\r\ndpi=96\r\nconnected=0\r\n[drives]\r\nC=3\r\n' \
  >"$work/machine/machine.ini"
# Statistics worth reading: plurals and singulars side by side.
printf '[TAVELO]\r\nCompteur=57\r\nCask=12\r\nAask=1\r\nAexec=1\r\nSask=3\r\nNask=10\r\nNexec=4\r\nWask=2\r\nOask=0\r\n' \
  >"$work/machine/drives/c/tavelo/tavelo.ini"
"$(dirname "$prog")/reg" add 'HKLM\Software\Quelvo\Clean' /v Nettoyés /t REG_SZ /d 1234 /f >/dev/null 2>&1 ||
  fail "reg is missing beside the program"

shoot() {
  local page=$1 name=$2 id=""
  "$prog" "$page" >"$work/out-$name.log" 2>&1 &
  app_pid=$!
  id=$(wait_window "Tavelo - Utilitaire d'aide à l'entretien du pc") || {
    kill -0 "$app_pid" 2>/dev/null && echo "the program still runs" || echo "the program ended"
    for w in $(xdotool search --name . 2>/dev/null); do echo "window $w: $(xdotool getwindowname "$w")"; done
    cat "$work/out-$name.log"
    fail "the window of $page did not appear"
  }
  sleep 0.7
  import -window "$id" "$shots/tavelo-$name.png" || fail "no screenshot $name"
  not_blank "$shots/tavelo-$name.png" || fail "screenshot $name is blank"
  xdotool key --window "$id" Escape >/dev/null 2>&1
  sleep 0.3
  kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=""
}

shoot menu menu
shoot Command7 module
shoot noel noel
shoot Command18 stats
shoot installation installation
shoot installation-fin installation-fin
shoot Command14 parametres
bash "$(dirname "$0")/../layout_check.sh" "$work/layout" "$shots/tavelo-layout.txt" \
  Main:Label12 Main:Command7 Main:Frame1 Main:NomProg Main:Propositiontext Main:message Main:Label3 Main:Faire \
  Main:Check Main:Check4 'Main:Option1(2)' Main:Label9 'Main:Option2(2)' Main:Command16 Main:Command17 || exit 1
echo "screenshots in $shots"
