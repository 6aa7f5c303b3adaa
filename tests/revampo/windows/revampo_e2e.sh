#!/usr/bin/env bash
# revampo.exe under Wine, headless: it replaces an older program with the new copy and starts
# it with the further arguments, with the exact command text. The program is a helper of the
# build that writes down the command text it was started with.
# Usage: revampo_e2e.sh WINE BIN_DIR
set -euo pipefail
wine=$1 bin=$2
work=$(mktemp -d /tmp/quelvo-revampo-XXXXXX)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "${1//\//\\}"; }
mkdir -p "$work/import" "$work/app"
cp "$bin/platform_cmdline_echo.exe" "$work/import/prog.exe"
echo "old" >"$work/app/prog.exe"
touch -d '2020-01-01' "$work/app/prog.exe"
printf '@yield 1 dump\n' >"$work/script.txt"
printf '%s "%s" "%s" /AUTO' "$(win "$bin/revampo.exe")" "$(win "$work/import/prog.exe")" "$(win "$work/app/prog.exe")" \
  >"$work/command.txt"
QUELVO_TEST_ECHO=$(win "$work/echo.txt") QUELVO_UI=headless QUELVO_SCRIPT=$(win "$work/script.txt") \
  QUELVO_TRANSCRIPT=$(win "$work/transcript.jsonl") QUELVO_MACHINE=$(win "$work/machine") \
  "$wine" "$bin/revampo_launch.exe" "$(win "$work/command.txt")"
# The restarted program runs on its own: wait for what it writes.
for _ in $(seq 100); do [ -f "$work/echo.txt" ] && break; sleep 0.1; done
fail=0
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; fail=1; fi; }
started="\"$(win "$work/app/prog.exe")\" /AUTO"
check 'cmp -s "$work/import/prog.exe" "$work/app/prog.exe"' "the new copy replaces the program"
check '[ "$(head -1 "$work/echo.txt")" = "$started" ]' "the program receives the exact command text"
check 'grep -q "\"event\":\"start\",\"run\":true" "$work/transcript.jsonl"' "the transcript records the start"
check 'grep -q "\"caption\":\"Installation de la nouvelle version de Z:" "$work/transcript.jsonl"' \
  "the window names the program it installs"
check '[ -f "$work/machine/journal.log" ]' "the start is in the machine's journal"
exit $fail
