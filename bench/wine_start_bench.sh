#!/usr/bin/env bash
# The cleaner's start to its first window: the Linux build (FLTK) against the Windows build
# under Wine (Win32 controls), side by side on one private Xvfb display, alternating, median of
# the runs. The window counts as shown when the program's transcript records it. The Wine prefix
# is made once and its server kept between runs, as in a desktop session. Prints figures; never
# fails on time.
# Usage: bash bench/wine_start_bench.sh [RUNS=7]
#   (after `cmake --build --preset default` and `cmake --build --preset windows --target clean_program`)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
linux=$root/build/bin/clean
windows=$root/build-win/bin/clean.exe
[ -x "$linux" ] && [ -f "$windows" ] || { echo "build both presets first ($linux, $windows)"; exit 1; }
. "$root/tests/support/xvfb.sh"
. "$root/tests/support/wine.sh"
xvfb_require
wine_require
xvfb_scratch
xvfb_start 231 260 || { echo "no display for Xvfb"; exit 1; }
wine_prepare || { echo "no Wine prefix"; exit 1; }
wineserver -p >/dev/null 2>&1  # kept until wine_stop

# Both machines know their update folder ("-": none), so the cleaner asks nothing first.
mkdir -p "$work/linux" "$work/windows"
printf '[system]\r\nconnected=0\r\n' >"$work/linux/machine.ini"
printf '[system]\r\nconnected=0\r\n' >"$work/windows/machine.ini"
QUELVO_MACHINE=$work/linux "$root/build/bin/reg" add 'HKLM\Software\Quelvo\Quelvo' /v RépertoireMiseAJour \
  /t REG_SZ /d - /f >/dev/null
"$wine" reg add 'HKLM\Software\Quelvo\Quelvo' /v RépertoireMiseAJour /t REG_SZ /d - /f >/dev/null 2>&1

# Milliseconds from the start of "$@" to the first window in its transcript $transcript.
first_window() {
  rm -f "$transcript"
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  app_pid=$!
  until grep -q '"event":"show"' "$transcript" 2>/dev/null; do
    kill -0 "$app_pid" 2>/dev/null || { echo "-1"; return; }
    sleep 0.005
  done
  t1=$(date +%s%N)
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
  echo $(((t1 - t0) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for i in $(seq 0 "$runs"); do
  transcript=$work/linux.jsonl
  l=$(QUELVO_MACHINE=$work/linux QUELVO_UI=fltk QUELVO_TRANSCRIPT=$transcript first_window "$linux")
  transcript=$work/windows.jsonl
  w=$(QUELVO_MACHINE=$(winpath "$work/windows") QUELVO_UI=win32 QUELVO_TRANSCRIPT=$(winpath "$transcript") \
      first_window "$wine" "$windows")
  [ "$i" -eq 0 ] && continue  # the first run of each fills the caches
  echo "$l" >>"$work/linux.ms"
  echo "$w" >>"$work/windows.ms"
done
l=$(median <"$work/linux.ms")
w=$(median <"$work/windows.ms")
echo "clean, start to its first window, median of $runs runs:"
echo "  Linux build, FLTK            $l ms"
echo "  Windows build under Wine     $w ms"
awk -v l="$l" -v w="$w" 'BEGIN { if (l > 0) printf "  ratio                        %.2f\n", w / l }'
