#!/usr/bin/env bash
# Shows the assistant's window in a real window under Xvfb and keeps a screenshot of every
# screen: the installation page, each group menu, the page of each module code, the help,
# configuration and statistics pages, and each stage of the installation. Every caption drawn is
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
# Spybot on drive C, for its start page.
spybot="$work/machine/drives/c/Program Files/Spybot - Search & Destroy"
mkdir -p "$spybot" && : >"$spybot/SpybotSD.exe"
printf '[system]\r\nwindows=C:\\WINDOWS\r\nsystem=C:\\WINDOWS\\system32\r\nsystemdrive=C:\r\ndpi=96\r\nconnected=0\r\n[drives]\r\nC=3\r\n' \
  >"$work/machine/machine.ini"
# Statistics worth reading: plurals and singulars side by side.
printf '[TAVELO]\r\nCompteur=57\r\nCask=12\r\nAask=1\r\nAexec=1\r\nSask=3\r\nNask=10\r\nNexec=4\r\nWask=2\r\nOask=0\r\n' \
  >"$work/machine/drives/c/tavelo/tavelo.ini"
"$(dirname "$prog")/reg" add 'HKLM\Software\Quelvo\Clean' /v Nettoyés /t REG_SZ /d 1234 /f >/dev/null 2>&1 ||
  fail "reg is missing beside the program"

# One run of the program walks through every screen; each is shot once the program names it.
screens="intro groupe-Command2 groupe-Command4 groupe-Command6 groupe-Command19 groupe-Command20
  page-1 page-2 page-3 page-4 page-5 page-6 page-7 page-8 page-9 page-10 page-11 page-12 page-20 page-noel
  suite-1 suite-5
  Command13 Command14 Command18 installation-1 installation-2 installation-3 installation-4 installation-fin"
title="Tavelo - Utilitaire d'aide à l'entretien du pc"
"$prog" "$work" >"$work/out.log" 2>&1 &
app_pid=$!
id=$(wait_window "$title") || fail "the window did not appear: $(cat "$work/out.log")"
for name in $screens fin; do
  # The program writes the name of each screen once it is drawn, for 60 s at most.
  for _ in $(seq 600); do
    [ "$(cat "$work/montre" 2>/dev/null)" = "$name" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ "$(cat "$work/montre" 2>/dev/null)" = "$name" ] || {
    kill -0 "$app_pid" 2>/dev/null && echo "the program still runs" || echo "the program ended"
    cat "$work/out.log"
    fail "the screen $name did not appear (last shown: $(cat "$work/montre" 2>/dev/null))"
  }
  [ "$name" = fin ] && break
  sleep 0.3
  import -window "$id" "$shots/tavelo-$name.png" || fail "no screenshot $name"
  not_blank "$shots/tavelo-$name.png" || fail "screenshot $name is blank"
  : >"$work/suivant"
done
kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=""
bash "$(dirname "$0")/../layout_check.sh" "$work/layout" "$shots/tavelo-layout.txt" \
  Main:Label12 Main:Command7 Main:Frame1 Main:NomProg Main:Propositiontext Main:message Main:Label3 Main:Faire \
  Main:Check Main:Check4 'Main:Option1(2)' Main:Label9 'Main:Option2(2)' Main:Command16 Main:Command17 \
  Main:intro1 Main:intro2 Main:Command1 Main:Command21 Main:Command11 Main:Command12 Main:LireRep Main:BtnSafeMode \
  Main:Command24 Main:btnSpam || exit 1
echo "screenshots in $shots"
