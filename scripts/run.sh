#!/usr/bin/env bash
# Runs the suite on a simulated Windows XP PC in use, the way its user meets it.
#
#   bash scripts/run.sh                the weekly maintenance assistant: the first time, the copy
#                                      the user downloaded to the desktop, which offers the
#                                      installation; once installed, the installed copy as the
#                                      log-on starts it (c:\tavelo\tavelo.exe /AUTO)
#   bash scripts/run.sh tavelo [ARGS]  the assistant started by hand (installed: the group menu)
#   bash scripts/run.sh clean [ARGS]   the temporary-file cleaner
#   bash scripts/run.sh revampo [ARGS] the update installer
#   bash scripts/run.sh --help
#
# It installs the Debian packages it needs when one is missing, builds the programs in build-run/
# (its output in build-run/build.log), publishes their signed release into
# ${XDG_DATA_HOME:-~/.local/share}/quelvo/release when the build changed, and serves it on a
# loopback FTP server until the programs of the suite have ended. The machine is
# ${XDG_DATA_HOME:-~/.local/share}/quelvo/machine unless QUELVO_MACHINE names another; on its
# first use it gets sample temporary files where a used XP PC has them, and every run points
# its machine.ini's [servers] at the loopback server. Nothing reaches the Internet.
# With a display the programs open their windows; without one they run headless and print
# what their windows show.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

program=""
case ${1:-} in
  -h | --help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  tavelo | clean | revampo) program=$1; shift ;;
  "") ;;
  *) echo "run.sh: unknown program $1 (tavelo, clean or revampo; --help says more)" >&2; exit 2 ;;
esac
say() { echo "run.sh: $*"; }

bash scripts/setup.sh --missing-only --run

# The programs only, in a build folder of their own; the build's output goes to a log that
# is shown when the build fails.
build=$root/build-run
bin=$build/bin
log=$build/build.log
# make alone takes seconds to find nothing to do: a stamp of the last good build, taken before
# it began, says whether any file of the tree changed since.
stamp=$build/built.stamp
sources=(CMakeLists.txt CMakePresets.json cmake platform forms common tools revampo clean tavelo)
if [ -f "$stamp" ] && [ -z "$(find "${sources[@]}" -newer "$stamp" -print -quit)" ]; then
  say "the programs in build-run/ are up to date"
else
  mkdir -p "$build"
  say "building the programs in build-run/ (output in build-run/build.log)"
  touch "$stamp.new"
  if ! {
    if [ ! -f "$build/CMakeCache.txt" ]; then
      launcher=()
      command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
      cmake --preset run "${launcher[@]}"
    fi
    cmake --build --preset run
  } >"$log" 2>&1; then
    cat "$log"
    say "the build failed (its output above, also in build-run/build.log)"
    exit 1
  fi
  mv "$stamp.new" "$stamp"
fi

data=${XDG_DATA_HOME:-$HOME/.local/share}/quelvo
export QUELVO_MACHINE=${QUELVO_MACHINE:-$data/machine}
mkdir -p "$QUELVO_MACHINE"
QUELVO_MACHINE=$(cd "$QUELVO_MACHINE" && pwd -P)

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
  say "new machine $QUELVO_MACHINE: $count sample temporary files ($((bytes / 1024)) Ko) put in its temporary folders, browser cache and documents"
}
[ -e "$QUELVO_MACHINE/machine.ini" ] || seed

# The release, published again only when the build's programs are newer than its copies.
release=$data/release
published=0
for p in tavelo clean revampo; do
  [ "$bin/$p" -nt "$release/download/$p.exe" ] && published=1
done
if [ "$published" = 1 ]; then
  rm -rf "$release.new"
  bash scripts/publish.sh --build "$build" "$release.new" >"$build/publish.log" 2>&1 || {
    cat "$build/publish.log"
    say "publishing the release failed (its output above)"
    exit 1
  }
  rm -rf "$release"
  mv "$release.new" "$release"
  say "release published in $release"
fi

# Installed: the installation put the assistant in c:\tavelo and recorded its end in tavelo.ini.
installed=$(host_path 'C:\tavelo')
ini_value() { sed -n "s/^$2=\\([^\\r]*\\)\\r\\{0,1\\}$/\\1/Ip" "$1" 2>/dev/null | head -1; }
is_installed() { [ -x "$installed/tavelo.exe" ] && [ -n "$(ini_value "$installed/tavelo.ini" setup)" ]; }
# The programs of an installed suite follow the build, as if an update had brought them; a copy
# and its update folder's copy keep one date, so that no update check starts revampo for it.
if [ "$published" = 1 ] && is_installed; then
  for p in tavelo clean revampo; do
    for dir in "$installed" "$installed/import"; do
      [ -f "$dir/$p.exe" ] && cp -p "$release/download/$p.exe" "$dir/$p.exe"
    done
  done
  say "the installed programs in C:\\tavelo replaced by the new build's"
fi

# The release on loopback FTP, read-only for anonymous users, on a free port that it prints
# first; it ends with this script, at the latest when its standard input closes.
coproc ftp { exec /usr/bin/python3 "$root/tests/support/serveur_ftp.py" "$release" --duree 604800 2>"$build/server.log"; }
ftp_pid=$ftp_PID
stop_server() {
  kill "$ftp_pid" 2>/dev/null || true
  wait "$ftp_pid" 2>/dev/null || true
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
port=""
read -r -t 30 port <&"${ftp[0]}" || true
[ -n "$port" ] || { cat "$build/server.log"; say "the loopback FTP server did not start"; exit 1; }
base=ftp://127.0.0.1:$port
# [servers] of machine.ini: download, rescue and product point at the three folders of the
# release; the file's other lines stay as they are (Windows-1252, CR LF).
ini=$QUELVO_MACHINE/machine.ini
LC_ALL=C awk -v base="$base" '
  function put() { printf "download=%s/download\r\nrescue=%s/rescue\r\nproduct=%s/product\r\n", base, base, base; done = 1 }
  { line = $0; sub(/\r$/, "", line) }
  line ~ /^[ \t]*\[/ {
    if (inside && !done) put()
    inside = tolower(line) ~ /^[ \t]*\[servers\]/
    if (inside) seen = 1
  }
  inside && tolower(line) ~ /^[ \t]*(download|rescue|product)[ \t]*=/ { next }
  { print }
  END {
    if (!seen) printf "\r\n[servers]\r\n"
    if (!done) put()
  }' "$ini" >"$ini.new"
mv "$ini.new" "$ini"
say "release served on $base (download, rescue, product)"

# What to start: the program's host file and its arguments.
run=()
if [ "$program" = clean ] || [ "$program" = revampo ]; then
  # The installed copy once the suite is installed, else the build's.
  if [ -x "$installed/$program.exe" ]; then run=("$installed/$program.exe"); else run=("$bin/$program"); fi
  run+=("$@")
elif is_installed; then
  if [ "$program" = tavelo ]; then
    say "the installed assistant started by hand: C:\\tavelo\\tavelo.exe${*:+ $*}"
    run=("$installed/tavelo.exe" "$@")
  else
    # The log-on starts what the Run key says.
    logon=$("$bin/reg" query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' 2>/dev/null |
      sed -n 's/^    .*    REG_SZ    \(.*tavelo\.exe.*\)$/\1/Ip' | tr -d '\r' | head -1)
    if [ -z "$logon" ]; then
      say "no automatic start recorded (HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run): the installed assistant started by hand"
      run=("$installed/tavelo.exe")
    else
      say "the installed assistant started as the log-on does: $logon"
      exe=${logon%%[Ee][Xx][Ee]*}exe
      read -r -a args <<<"${logon#"$exe"}"
      run=("$(host_path "$exe")" "${args[@]}")
      # The log-on start makes one proposal a week (ISO weeks, as the assistant counts them).
      week=$(date ${QUELVO_DATE:+-d "$QUELVO_DATE"} +%V)
      done_week=$(ini_value "$installed/tavelo.ini" Semaine)
      if [[ "$done_week" =~ ^[0-9]+$ ]] && ((10#$done_week >= 10#$week)); then
        say "this week's proposal was made already, so it ends at once as on Windows; bash scripts/run.sh tavelo starts it by hand"
      fi
    fi
  fi
else
  # A new user downloaded the assistant to the desktop and starts it from there.
  # (A machine whose machine.ini was written by hand has no layout: its desktop is made.)
  desktop=$(shell_folder Desktop 2>/dev/null || true)
  desktop=${desktop:-C:\\Documents and Settings\\Utilisateur\\Bureau}
  copy=$(host_path "$desktop")/tavelo.exe
  mkdir -p "$(dirname "$copy")"
  [ "$release/download/tavelo.exe" -nt "$copy" ] && cp "$release/download/tavelo.exe" "$copy"
  say "the assistant downloaded to the desktop started: $desktop\\tavelo.exe (it offers the installation)"
  run=("$copy" "$@")
fi

status=0
"${run[@]}" || status=$?
# A program may have started others (the installed assistant after the installation, revampo
# with the copy it puts in place): the server stays until none of the suite runs any more.
suite_running() {
  [ -n "$(find /proc/[0-9]*/exe -maxdepth 0 \( -lname "$QUELVO_MACHINE/drives/*" -o -lname "$bin/*" \) \
    -print -quit 2>/dev/null)" ]
}
if suite_running; then
  say "the programs it started still run: the loopback server stays until they end (Ctrl-C stops it)"
  while suite_running; do sleep 1; done
fi
exit "$status"
