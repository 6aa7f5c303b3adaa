#!/usr/bin/env bash
# Builds a release tree from a build of the suite: every file the assistant fetches, each
# with its minisign signature beside it, laid out for the three servers it fetches from.
#
#   bash scripts/publish.sh [--build DIR] [--key SECRET_KEY] OUT
#
#   OUT/download  the download server: programs, version records, first records,
#                 background pictures, shortcuts, the year-end wallpaper, outside tools
#   OUT/rescue    the rescue-tool server: tool1.exe .. tool5.exe and their records
#   OUT/product   the product file server: the three Spybot update packs and their records
#
# Every version record (the first records *.1st included) carries its program's sha256, and
# every signature's trusted comment names its file.
#
# Any FTP or HTTP server serves the tree as it is; point the servers of the build (or of a
# machine's machine.ini, section [servers]) at the three folders. The key must be the secret
# half of the build's QUELVO_MINISIGN_PUBKEY; the default is the test key (no password).
# Outside tools are placeholders: on the simulated machine their start is only recorded.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
key=$root/tests/keys/test.key
out=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    -h | --help) sed -n '2,16p' "$0"; exit 0 ;;
    -*) echo "publish: unknown option $1" >&2; exit 2 ;;
    *) out=$1; shift ;;
  esac
done
[ -n "$out" ] || { echo "usage: publish.sh [--build DIR] [--key SECRET_KEY] OUT" >&2; exit 2; }
fail() { echo "publish: $*" >&2; exit 1; }
for tool in minisign convert sha256sum; do
  command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/setup.sh installs it)"
done
[ -f "$build/CMakeCache.txt" ] || fail "no build in $build (cmake --preset default && cmake --build --preset default)"
for program in clean revampo tavelo; do
  [ -x "$build/bin/$program" ] || fail "$build/bin/$program is missing: build the suite first"
done
[ -f "$key" ] || fail "no secret key $key"

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
# A version record holds a program's version the way the assistant joins it: 4.0.12 is 4012.
joined() { cache "QUELVO_VERSION_$1" | tr -d .; }
help_site=$(cache QUELVO_SERVER_HELP)
download_site=$(cache QUELVO_SERVER_DOWNLOAD)

# A release signed with a key the build does not trust would be refused file by file.
pubkey=$(cache QUELVO_MINISIGN_PUBKEY)
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo probe >"$probe/probe"
minisign -S -s "$key" -m "$probe/probe" </dev/null >/dev/null 2>&1 || fail "cannot sign with $key"
minisign -V -q -P "$pubkey" -m "$probe/probe" >/dev/null 2>&1 ||
  fail "$key is not the secret half of the build's key $pubkey"

download=$out/download
rescue=$out/rescue
product=$out/product
mkdir -p "$download/images/fond" "$rescue" "$product"

crlf() { printf '%s\r\n' "$@"; }
# A version record: its section, its version and, for a program, the program's sha256.
record() {
  local file=$1 section=$2 version=$3 program=${4:-}
  {
    crlf "[$section]" "version=$version"
    [ -z "$program" ] || crlf "sha256=$(sha256sum "$program" | cut -d' ' -f1)"
  } >"$file"
}
placeholder() { crlf "Outil extérieur de démonstration: $1" >"$2"; }

# The three programs and their records.
for program in clean revampo tavelo; do
  cp "$build/bin/$program" "$download/$program.exe"
  chmod 755 "$download/$program.exe"
done
record "$download/clean.ini" CLEAN "$(joined CLEAN)" "$download/clean.exe"
record "$download/clean.1st" CLEAN "$(joined CLEAN)" "$download/clean.exe"
record "$download/revampo.ini" REVAMPO "$(joined REVAMPO)" "$download/revampo.exe"
record "$download/tavelo.ini" TAVELO "$(joined TAVELO)" "$download/tavelo.exe"

# Outside tools: placeholders with their records; the first records match the current ones,
# so a new installation starts with every tool current.
tool() {
  local name=$1 section=$2
  placeholder "$name" "$download/$name.exe"
  record "$download/$name.ini" "$section" 1 "$download/$name.exe"
}
tool cwshredder CWSHREDDER
tool aawsepersonal AAWSEPERSONAL
tool aawsepersonalse AAWSEPERSONAL
tool spybots SPYBOTS
record "$download/cwshredder.1st" CWSHREDDER 1 "$download/cwshredder.exe"
record "$download/aawsepersonal.1st" AAWSEPERSONAL 1 "$download/aawsepersonal.exe"
record "$download/spybots.1st" SPYBOTS 1 "$download/spybots.exe"
cp "$download/spybots.1st" "$download/spybot.1st"  # the name the offer page's red line asks for

# The window's background for 96-dpi screens and for the others (9120 x 5100 twips), and
# the year-end wallpaper.
picture() {
  convert -size "$2" gradient:'#f4f7fb-#c9d6e8' -fill '#9fb3cf' -draw "rectangle 0,0 ${2%x*},6" \
    "BMP3:$1"
}
picture "$download/l096.tav" 608x340
picture "$download/l125.tav" 760x425
convert -size 800x600 gradient:'#0b2a4a-#1d5c8f' -fill white \
  -draw 'circle 120,90 123,93 circle 400,60 402,62 circle 650,140 653,143 circle 260,220 262,222' \
  "BMP3:$download/images/fond/noel.bmp"

# Shortcuts: the assistant, the firewall help page, and the newest assistant on the download
# server (started from outside c:\tavelo, it installs itself over the old one).
crlf "[InternetShortcut]" "URL=file:///C:/tavelo/tavelo.exe" >"$download/tavelo.url"
crlf "[InternetShortcut]" "URL=$help_site/v4/panne/Internet/Firewall_tavelo.htm" >"$download/Débloquez TAVELO.url"
crlf "[InternetShortcut]" "URL=$download_site/tavelo.exe" >"$download/maj.url"

# The rescue toolkit: each program with its record, whose section is its name in capitals.
rescue_tool() {
  local folder=$1 name=$2
  placeholder "$name" "$folder/$name.exe"
  record "$folder/$name.ini" "$(echo "$name" | tr '[:lower:]' '[:upper:]')" 1 "$folder/$name.exe"
}
for n in 1 2 3 4 5; do rescue_tool "$rescue" "tool$n"; done
for pack in advcheck includes tools; do rescue_tool "$product" "spybotsd_$pack"; done

# Every file signed, each signature checked against the build's key. The trusted comment
# names the file (a field "file:NAME"): the assistant refuses a signed file fetched under
# another name, so a picture cannot pass for a record, nor one record for another.
count=0
while IFS= read -r -d '' file; do
  comment=$(printf 'timestamp:%s\tfile:%s' "$(date +%s)" "$(basename "$file")")
  minisign -S -s "$key" -m "$file" -t "$comment" </dev/null >/dev/null 2>&1 || fail "cannot sign $file"
  minisign -V -q -P "$pubkey" -m "$file" >/dev/null 2>&1 || fail "the signature of $file does not hold"
  count=$((count + 1))
done < <(find "$out" -type f ! -name '*.minisig' -print0)
echo "publish: $count files signed in $out (download, rescue, product)"
