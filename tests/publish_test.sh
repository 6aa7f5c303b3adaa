#!/usr/bin/env bash
# The release tree made from this build: every file the assistant fetches is there, signed
# with the build's key, each program matches the sha256 of its record, and a key the build
# does not trust is refused before anything is written.
# Usage: publish_test.sh BUILD_DIR
set -u
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
command -v minisign >/dev/null || { echo "skipped: minisign is missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

bash "$root/scripts/publish.sh" --build "$build" "$work/rel" || fail "publish failed"

# What the assistant asks each server for.
download=(/l096.tav /l125.tav /spybots.1st /spybot.1st /aawsepersonal.1st /clean.1st /cwshredder.1st
  /cwshredder.exe /cwshredder.ini /clean.exe /clean.ini /revampo.ini /revampo.exe /tavelo.ini /tavelo.exe
  /tavelo.url "/Débloquez TAVELO.url" /maj.url /images/fond/noel.bmp /aawsepersonal.ini /aawsepersonal.exe
  /aawsepersonalse.ini /aawsepersonalse.exe /spybots.ini /spybots.exe)
rescue=(/tool1.exe /tool2.exe /tool3.exe /tool4.exe /tool5.exe /tool1.ini /tool2.ini /tool3.ini /tool4.ini /tool5.ini)
product=(/spybotsd_advcheck.exe /spybotsd_includes.exe /spybotsd_tools.exe /spybotsd_advcheck.ini
  /spybotsd_includes.ini /spybotsd_tools.ini)
pub=$(sed -n 's/^QUELVO_MINISIGN_PUBKEY:[A-Z]*=//p' "$build/CMakeCache.txt")
# Each signature holds and its trusted comment names the file, as the assistant requires.
check() {
  local file=$1
  [ -f "$file" ] || fail "missing: $file"
  minisign -V -q -P "$pub" -m "$file" >/dev/null 2>&1 || fail "signature does not hold: $file"
  sed -n 3p "$file.minisig" | tr '\t' '\n' | grep -qxF "file:$(basename "$file")" ||
    fail "the signature of $file does not name it: $(sed -n 3p "$file.minisig")"
}
for p in "${download[@]}"; do check "$work/rel/download$p"; done
for p in "${rescue[@]}"; do check "$work/rel/rescue$p"; done
for p in "${product[@]}"; do check "$work/rel/product$p"; done

# Each program is the one its record names, and the records carry the versions the
# programs report (4.0.12 joined as 4012).
for pair in clean:CLEAN revampo:REVAMPO tavelo:TAVELO; do
  name=${pair%%:*} section=${pair#*:}
  rec="$work/rel/download/$name.ini"
  head -1 "$rec" | tr -d '\r' | grep -qx "\[$section\]" || fail "$name.ini has no [$section] section"
  want=$(sha256sum "$work/rel/download/$name.exe" | cut -d' ' -f1)
  grep -q "^sha256=$want"$'\r'"\$" "$rec" || fail "$name.ini does not name $name.exe's sha256"
  cmp -s "$work/rel/download/$name.exe" "$build/bin/$name" || fail "$name.exe is not the built program"
  version=$(sed -n "s/^QUELVO_VERSION_$section:[A-Z]*=//p" "$build/CMakeCache.txt" | tr -d .)
  grep -q "^version=$version"$'\r'"\$" "$rec" || fail "$name.ini does not hold version $version"
done
cmp -s "$work/rel/download/clean.1st" "$work/rel/download/clean.ini" ||
  fail "a new installation would not start with the current clean record"

# Every record names the sha256 of the program beside it (the first records that of the
# program they stand for), so that no program is taken without one.
for pair in download/cwshredder.1st:download/cwshredder.exe download/aawsepersonal.1st:download/aawsepersonal.exe \
  download/spybots.1st:download/spybots.exe download/spybot.1st:download/spybots.exe \
  download/cwshredder.ini:download/cwshredder.exe download/aawsepersonal.ini:download/aawsepersonal.exe \
  download/aawsepersonalse.ini:download/aawsepersonalse.exe download/spybots.ini:download/spybots.exe \
  rescue/tool1.ini:rescue/tool1.exe rescue/tool5.ini:rescue/tool5.exe \
  product/spybotsd_tools.ini:product/spybotsd_tools.exe; do
  rec="$work/rel/${pair%%:*}" program="$work/rel/${pair#*:}"
  want=$(sha256sum "$program" | cut -d' ' -f1)
  grep -q "^sha256=$want"$'\r'"\$" "$rec" || fail "${pair%%:*} does not name the sha256 of ${pair#*:}"
done
head -1 "$work/rel/rescue/tool3.ini" | tr -d '\r' | grep -qx "\[TOOL3\]" || fail "tool3.ini has no [TOOL3] section"

# The window's pictures have the window's size at 96 and 120 dots per inch.
for pair in l096.tav:608x340 l125.tav:760x425; do
  size=$(identify -format '%wx%h' "$work/rel/download/${pair%%:*}") || fail "${pair%%:*} is no picture"
  [ "$size" = "${pair#*:}" ] || fail "${pair%%:*} is $size, not ${pair#*:}"
done

# Someone else's key: refused, nothing published.
minisign -G -W -f -p "$work/other.pub" -s "$work/other.key" </dev/null >/dev/null 2>&1 || fail "no test key pair"
if bash "$root/scripts/publish.sh" --build "$build" --key "$work/other.key" "$work/other" 2>"$work/err"; then
  fail "published with a key the build does not trust"
fi
grep -q "not the secret half" "$work/err" || fail "unexpected refusal: $(cat "$work/err")"
[ ! -e "$work/other" ] || fail "a refused release left files behind"
echo "release tree complete and signed"
