#!/usr/bin/env bash
# tavelo.exe under Wine, headless: the weekly Clean proposal against a loopback FTP server that
# holds a newer cleaner. Signed as the build expects, the cleaner is fetched, handed to the
# update installer (revampo.exe), put in place of the old one and started; tampered with after
# signing, it is refused: nothing is installed or started from it. The served "cleaner" is a
# helper of the build that writes down the command text it was started with.
# Runs in the Wine prefix of the test run: what it puts in C:\tavelo and the registry goes at the end.
# Usage: tavelo_e2e.sh WINE BIN_DIR SOURCE_DIR
set -euo pipefail
wine=$1 bin=$2 src=$3
command -v minisign >/dev/null || { echo "skipped: minisign is missing"; exit 77; }
/usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null || { echo "skipped: python3-pyftpdlib is missing"; exit 77; }
work=$(mktemp -d /tmp/quelvo-tavelo-XXXXXX)
drive_c=${WINEPREFIX:-$HOME/.wine}/drive_c
[ -d "$drive_c" ] || { echo "no Wine prefix at $drive_c"; exit 1; }
[ ! -e "$drive_c/tavelo" ] || { echo "C:\\tavelo exists already: not this test's to replace"; exit 1; }
# The suite's registry keys are the test's own when they were not there before it.
own_keys=()
for k in 'HKLM\Software\Quelvo' 'HKCU\Software\Quelvo'; do
  "$wine" reg query "$k" >/dev/null 2>&1 3>&- || own_keys+=("$k")
done
server=""
cleanup() {
  [ -n "$server" ] && { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; }
  for k in "${own_keys[@]}"; do "$wine" reg delete "$k" /f >/dev/null 2>&1 3>&- || true; done
  rm -rf "$drive_c/tavelo" "$work"
}
trap cleanup EXIT
win() { printf 'Z:%s' "${1//\//\\}"; }
fail=0
check() { if ! eval "$1"; then echo "FAILED ($case): $2" >&2; fail=1; fi; }
# The programs started, as the transcript records them: command text, then whether it ran.
starts() {
  /usr/bin/python3 -c 'import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    e = json.loads(line)
    if e["event"] == "start": print(e["command"], e["run"])' "$work/transcript.jsonl"
}
ini() { tr -d '\r' <"$drive_c/tavelo/tavelo.ini" | sed -n "s/^$1=//p"; }

# The release the server holds, each file signed with the test key.
depot=$work/depot
mkdir -p "$depot"
cp "$bin/platform_cmdline_echo.exe" "$depot/clean.exe"
cp "$bin/tavelo.exe" "$depot/tavelo.exe"
cp "$bin/revampo.exe" "$depot/revampo.exe"
# Each record carries its program's sha256, without which no program is taken.
sha() { sha256sum "$depot/$1" | cut -d' ' -f1; }
printf '[CLEAN]\r\nversion=6\r\nsha256=%s\r\n' "$(sha clean.exe)" >"$depot/clean.ini"
printf '[TAVELO]\r\nversion=4012\r\nsha256=%s\r\n' "$(sha tavelo.exe)" >"$depot/tavelo.ini"
printf '[REVAMPO]\r\nversion=203\r\nsha256=%s\r\n' "$(sha revampo.exe)" >"$depot/revampo.ini"
for f in "$depot"/*; do minisign -S -s "$src/tests/keys/test.key" -m "$f" </dev/null >/dev/null 2>&1; done

# The server stops by itself once descriptor 3 closes.
mkfifo "$work/garde" "$work/port"
/usr/bin/python3 "$src/tests/support/serveur_ftp.py" "$depot" <"$work/garde" >"$work/port" &
server=$!
exec 3>"$work/garde"
read -r port <"$work/port"
[ -n "$port" ] || { echo "the FTP server did not start"; exit 1; }

mkdir -p "$work/machine"
{
  printf '[system]\r\nconnected=1\r\n[servers]\r\ndownload=ftp://127.0.0.1:%s\r\n' "$port"
  for s in rescue product; do printf '%s=ftp://127.0.0.1:9\r\n' "$s"; done
  for s in help maker symantec lavasoft spybot office; do printf '%s=http://127.0.0.1:9\r\n' "$s"; done
} >"$work/machine/machine.ini"

# An installed assistant whose weekly proposal is Clean, an old cleaner and update installer.
install() {
  rm -rf "$drive_c/tavelo" "$work/echo.txt" "$work/transcript.jsonl"
  mkdir -p "$drive_c/tavelo/import"
  cp "$bin/tavelo.exe" "$drive_c/tavelo/tavelo.exe"
  printf '[TAVELO]\r\nsetup=complete\r\nVersion=4012\r\nConnet=2\r\nCompteur=3\r\nProposition=1\r\nSemaine=9\r\n' \
    >"$drive_c/tavelo/tavelo.ini"
  echo picture >"$drive_c/tavelo/l096.tav"
  echo "old cleaner" >"$drive_c/tavelo/clean.exe"
  touch -d '2020-01-01' "$drive_c/tavelo/clean.exe"
  echo "old installer" >"$drive_c/tavelo/Revampo.exe"
  printf '[CLEAN]\r\nversion=5\r\n' >"$drive_c/tavelo/import/clean.ini"
}
run() {
  printf 'dump\nclick Faire\n' >"$work/script.txt"
  QUELVO_TEST_ECHO=$(win "$work/echo.txt") QUELVO_UI=headless QUELVO_DATE=2024-03-06 \
    QUELVO_SCRIPT=$(win "$work/script.txt") QUELVO_TRANSCRIPT=$(win "$work/transcript.jsonl") \
    QUELVO_MACHINE=$(win "$work/machine") timeout 120 "$wine" 'C:\tavelo\tavelo.exe' /AUTO >/dev/null 2>&1 3>&-
}

case="signed"
install
run
# The new cleaner runs on its own once the installer has put it in place: wait for what it writes.
for _ in $(seq 150); do [ -s "$work/echo.txt" ] && break; sleep 0.2; done
expected=$(printf '%s\n' 'c:\tavelo\Revampo.exe "c:\tavelo\import\clean.exe" "c:\tavelo\clean.exe" True' \
  '"c:\tavelo\clean.exe"  True')
check '[ "$(starts)" = "$expected" ]' "the assistant hands the cleaner to the update installer, which starts it"
check 'cmp -s "$depot/clean.exe" "$drive_c/tavelo/clean.exe"' "the fetched cleaner takes the old one's place"
check 'cmp -s "$depot/revampo.exe" "$drive_c/tavelo/Revampo.exe"' "the update installer is the server's"
check '[ "$(head -1 "$work/echo.txt" 2>/dev/null)" = "\"c:\\tavelo\\clean.exe\" " ]' "the new cleaner is started"
check '[ "$(tr -d "\r" <"$drive_c/tavelo/import/clean.ini")" = "$(tr -d "\r" <"$depot/clean.ini")" ]' \
  "the server's record follows its program"
check '[ "$(ini LastExec)" = OK ] && [ "$(ini Proposition)" = 2 ]' "the week's run is done and the proposal moves on"

case="tampered"
install
printf 'X' >>"$depot/clean.exe"  # after signing: neither the signature nor the record's sha256 holds
run
sleep 3  # what a wrongly started cleaner would write comes within this time
check '[ "$(cat "$drive_c/tavelo/clean.exe")" = "old cleaner" ]' "the installed cleaner stays"
check '[ ! -e "$drive_c/tavelo/import/clean.exe" ]' "nothing of the forged file is left in the import folder"
check '[ -z "$(starts)" ]' "the forged file is never started nor handed over"
check 'grep -qF "clean.exe » n'"'"'est pas authentique. Il a été écarté" "$work/transcript.jsonl"' "the refusal is told"
check '[ ! -e "$work/echo.txt" ]' "the forged cleaner never runs"
exit $fail
