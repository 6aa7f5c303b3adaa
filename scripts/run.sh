#!/usr/bin/env bash
# Sets everything up, builds, and runs the cleaner on the simulated machine (the default
# one under ~/.local/share/quelvo/machine unless QUELVO_MACHINE names another). With a
# display it opens its window; without one it runs headless and prints what it shows.
# On a machine's first use it also puts sample temporary files where a used Windows XP PC
# has them, so that the census, the review and the deletion have work to show.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
export QUELVO_MACHINE=${QUELVO_MACHINE:-${XDG_DATA_HOME:-$HOME/.local/share}/quelvo/machine}
bin=$PWD/build/bin

# A Windows path of the machine as a host path (the default layout keeps the case given).
host_path() {
  local p=$1
  local letter=${p:0:1}
  p=${p:3}
  echo "$QUELVO_MACHINE/drives/${letter,,}/${p//\\//}"
}
# A folder the registry's Shell Folders key names for the user.
shell_folder() {
  "$bin/reg" query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v "$1" |
    sed -n "s/^    $1    REG_SZ    //p" | tr -d '\r'
}

seed() {
  "$bin/reg" query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' >/dev/null
  local cache temp docs appdata windows
  cache=$(host_path "$(shell_folder Cache)")
  temp=$(host_path "$(shell_folder 'Local Settings')\\Temp")
  docs=$(host_path "$(shell_folder Personal)")
  appdata=$(host_path "$(shell_folder AppData)")
  windows=$(host_path "$(sed -n 's/^windows=\(.*\)\r$/\1/p' "$QUELVO_MACHINE/machine.ini")")
  local root
  root=$(host_path 'C:\')
  RANDOM=1985
  local count=0 bytes=0
  # FOLDER NAME MIN_BYTES MAX_BYTES: a file of random content, last written weeks or months ago.
  put() {
    local size=$(($3 + (RANDOM * 32768 + RANDOM) % ($4 - $3 + 1)))
    mkdir -p "$1"
    head -c "$size" /dev/urandom >"$1/$2"
    touch -d "$((2 + RANDOM % 200)) days ago $((RANDOM % 24)):$((RANDOM % 60))" "$1/$2"
    count=$((count + 1))
    bytes=$((bytes + size))
  }
  # The user's temporary folder: what installers, Office and the browser leave behind.
  for n in '~DF1A2B.tmp' '~DF3C4D.tmp' '~DF8E21.tmp' '~WRS0001.tmp' '~WRL0003.tmp' tmp1A.tmp tmp2F.tmp \
           jar_cache51423.tmp Perflib_Perfdata_6b0.dat MSI4f2a1.LOG; do
    put "$temp" "$n" 512 262144
  done
  put "$temp/Temporary Directory 1 for setup.zip" setup.exe 300000 900000
  put "$temp/Temporary Directory 1 for setup.zip" lisezmoi.txt 2000 9000
  put "$temp/plugtmp" flash-1.swf 20000 120000
  # The browser's cache, four folders of pages and pictures.
  local folder i=0
  for folder in 0Q4Z7X2K 3JH8WQ1C BPL0A6MF Y2D9KE4R; do
    put "$cache/Content.IE5/$folder" "accueil[$((i + 1))].htm" 8000 60000
    put "$cache/Content.IE5/$folder" "logo[1].gif" 1000 12000
    put "$cache/Content.IE5/$folder" "pub_728x90[$((i + 2))].jpg" 15000 70000
    i=$((i + 1))
  done
  put "$cache/Content.IE5" index.dat 32768 65536
  # XP keeps the cache's folder view here; it is also the file by which the census knows
  # the folder, whose pages all lie in subfolders.
  printf '[.ShellClassInfo]\r\nUICLSID={7BD29E00-76C1-11CF-9DD0-00A0C9034933}\r\n' >"$cache/desktop.ini"
  "$bin/attrib" +H +S "$(shell_folder Cache)\desktop.ini" >/dev/null
  count=$((count + 1))
  # Windows' own temporary folder.
  for n in '~DF5E6F.tmp' SET1A.tmp ZLT01234.TMP Perflib_Perfdata_3e4.dat wmsetup.log; do
    put "$windows/Temp" "$n" 1024 131072
  done
  # Leftovers elsewhere, which the census lists by their extensions.
  put "$root/FOUND.000" FILE0000.CHK 4096 65536
  put "$root/FOUND.000" FILE0001.CHK 4096 65536
  put "$root" CONFIG.SYD 200 800
  put "$root" AUTOEXEC.SYD 100 400
  put "$docs" "~WRL0452.tmp" 20000 200000
  put "$docs" "Budget 2006.old" 15000 80000
  put "$docs" "Lettre à la mairie.old" 10000 40000
  put "$appdata/Microsoft/Word" "~WRL1234.tmp" 20000 150000
  put "$windows" setupapi.old 100000 400000
  put "$root/Program Files/Compresseur" install.\$\$\$ 5000 30000
  echo "run.sh: new machine $QUELVO_MACHINE: $count sample temporary files ($((bytes / 1024)) Ko) put in its temporary folders, browser cache and documents"
}

[ -e "$QUELVO_MACHINE/machine.ini" ] || seed
exec build/bin/clean "$@"
