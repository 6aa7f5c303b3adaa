#!/usr/bin/env bash
# scripts/run.sh answers --help and refuses an unknown program before it installs or builds
# anything, and setup.sh's list for it is a part of the whole list.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }

help=$(bash "$root/scripts/run.sh" --help) || fail "--help exits with $?"
for word in 'scripts/run.sh ' 'run.sh tavelo' 'run.sh clean' 'run.sh revampo' 'QUELVO_MACHINE' 'loopback'; do
  grep -qF -- "$word" <<<"$help" || fail "--help does not say $word"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/run.sh" notepad >"$work/out" 2>&1
status=$?
[ "$status" = 2 ] || fail "an unknown program exits with $status, not 2"
grep -q "unknown program notepad" "$work/out" || fail "an unknown program is not named: $(cat "$work/out")"
[ "$(grep -c . "$work/out")" = 1 ] || fail "an unknown program says more than one line: $(cat "$work/out")"

bash "$root/scripts/setup.sh" --list | sort >"$work/all"
bash "$root/scripts/setup.sh" --list --run | sort >"$work/run"
[ -s "$work/run" ] || fail "setup.sh --list --run is empty"
missing=$(comm -13 "$work/all" "$work/run")
[ -z "$missing" ] || fail "setup.sh --run names packages that the whole list has not: $missing"
[ "$(wc -l <"$work/run")" -lt "$(wc -l <"$work/all")" ] || fail "setup.sh --run is the whole list"
echo "run.sh: --help, an unknown program and setup.sh's list for it hold"
