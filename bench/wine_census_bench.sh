#!/usr/bin/env bash
# The cleaner's census of a large drive C: under Wine (the Windows build, headless) against
# Windows' own `dir /s /b` over the same drive under Wine, and the Linux build's census of the
# same tree on the simulated machine against find. Each program is started as a whole; its
# start (measured with a run that stops before the census) is taken off. Median of the runs.
# Prints figures; never fails on time.
# Usage: bash bench/wine_census_bench.sh [FOLDERS=10000] [FILES PER FOLDER=24] [RUNS=3]
#   (after `cmake --build --preset default` and `cmake --build --preset windows --target clean_program`)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
folders=${1:-10000}
files=${2:-24}
runs=${3:-3}
linux=$root/build/bin/clean
windows=$root/build-win/bin/clean.exe
[ -x "$linux" ] && [ -f "$windows" ] || { echo "build both presets first ($linux, $windows)"; exit 1; }
. "$root/tests/support/wine.sh"
wine_require
work=$(mktemp -d)
trap 'wine_stop; rm -rf "$work"' EXIT
wine_prepare || { echo "no Wine prefix"; exit 1; }
wineserver -p >/dev/null 2>&1  # kept until wine_stop, as in a desktop session

# The same tree twice: in the prefix's C: and in the simulated machine's C:; one file in 20
# has an extension the cleaner selects.
tree() {
  /usr/bin/python3 - "$1" "$folders" "$files" <<'EOF'
import os, sys
root, folders, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
picked = ["tmp", "chk", "$$$", "old", "syd"]
others = ["dat", "txt", "dll", "ini", "doc", "jpg"]
for d in range(folders):
    rep = os.path.join(root, "Dossier%d" % d) if d < 20 else os.path.join(root, "Dossier%d" % (d % 20), "Sous%d" % d)
    os.makedirs(rep, exist_ok=True)
    for i in range(files):
        n = d * files + i
        ext = picked[n % 5] if n % 20 == 7 else others[n % 6]
        with open(os.path.join(rep, "f%d.%s" % (i, ext)), "w") as f:
            if n % 20 == 7:
                f.write("0123456789")
EOF
}
echo "building $folders folders of $files files, twice..."
tree "$WINEPREFIX/drive_c/Arbre"
mkdir -p "$work/linux/drives/C/WINDOWS"
printf '[system]\r\nwindows=C:\\WINDOWS\r\nconnected=0\r\n[drives]\r\nC=3\r\n' >"$work/linux/machine.ini"
tree "$work/linux/drives/C/Arbre"
mkdir -p "$work/windows"
printf '[system]\r\nconnected=0\r\n' >"$work/windows/machine.ini"
sync
echo "entries on C: under Wine: $(find "$WINEPREFIX/drive_c" | wc -l), on the simulated C: $(find "$work/linux/drives/C" | wc -l)"

# The cleaner shows its full mode, then counts (census) or not (its start alone), then ends.
printf 'click Command2\n' >"$work/start.txt"
printf 'click Command2\nclick bGo\ndump\n' >"$work/census.txt"

# Seconds a command takes.
seconds() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
clean_linux() {
  QUELVO_MACHINE=$work/linux QUELVO_UI=headless QUELVO_SCRIPT=$work/$1.txt QUELVO_TRANSCRIPT=$work/linux.jsonl "$linux"
}
clean_windows() {
  QUELVO_MACHINE=$(winpath "$work/windows") QUELVO_UI=headless QUELVO_SCRIPT=$(winpath "$work/$1.txt") \
    QUELVO_TRANSCRIPT=$(winpath "$work/windows.jsonl") "$wine" "$windows"
}
dir_windows() { "$wine" cmd /c "dir /s /b C:\\ >NUL"; }
empty_windows() { "$wine" cmd /c "rem"; }
find_linux() { find "$work/linux/drives/C" -print; }

# Warm the caches (and the prefix) once, then alternate.
clean_windows census >/dev/null 2>&1
dir_windows >/dev/null 2>&1
clean_linux census >/dev/null 2>&1
find_linux >/dev/null 2>&1
for _ in $(seq "$runs"); do
  seconds clean_windows start >>"$work/w_start"
  seconds clean_windows census >>"$work/w_census"
  seconds empty_windows >>"$work/d_start"
  seconds dir_windows >>"$work/d_census"
  seconds clean_linux start >>"$work/l_start"
  seconds clean_linux census >>"$work/l_census"
  seconds find_linux >>"$work/f_census"
done
# Entries the last census listed for deletion (its dump).
listed() {
  /usr/bin/python3 -c 'import json, sys
dumps = [e for e in map(json.loads, open(sys.argv[1], encoding="utf-8")) if e.get("event") == "dump"]
print(len(dumps[-1]["controls"]["lDel"]["items"]) if dumps else "nothing")' "$1"
}
net() { awk -v a="$(median <"$work/$1")" -v b="$(median <"$work/$2")" 'BEGIN { printf "%.3f\n", a - b }'; }
cw=$(net w_census w_start)
dw=$(net d_census d_start)
cl=$(net l_census l_start)
fl=$(median <"$work/f_census")
echo "census of drive C:, median of $runs runs (each program's start taken off):"
echo "  clean.exe under Wine        $cw s  (start $(median <"$work/w_start") s; listed $(listed "$work/windows.jsonl"))"
echo "  dir /s /b under Wine        $dw s  (cmd's start $(median <"$work/d_start") s)"
echo "  clean, Linux build          $cl s  (start $(median <"$work/l_start") s; listed $(listed "$work/linux.jsonl"))"
echo "  find, Linux                 $fl s"
awk -v a="$cw" -v b="$dw" 'BEGIN { if (b > 0) printf "  under Wine, clean.exe / dir /s /b   %.2f\n", a / b }'
awk -v a="$cw" -v b="$cl" 'BEGIN { if (b > 0) printf "  clean, Wine / Linux build           %.2f\n", a / b }'
