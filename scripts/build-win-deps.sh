#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links that Debian does not package for
# mingw-w64 (libsodium), from Debian's own sources, into build-win/deps (include/, lib/).
# Runs once: a finished build is kept (CI caches build-win/deps).
set -euo pipefail
cd "$(dirname "$0")/.."
deps=$PWD/build-win/deps
host=x86_64-w64-mingw32
if [ -f "$deps/lib/libsodium.a" ] && [ -f "$deps/include/sodium.h" ]; then
  echo "build-win-deps: libsodium already built in $deps"
  exit 0
fi
sudo_=""
[ "$(id -u)" -eq 0 ] || sudo_="sudo"
# Debian's source of the same libsodium the Linux build uses.
if ! apt-get source --print-uris libsodium >/dev/null 2>&1; then
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm bookworm-updates" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
    $sudo_ tee /etc/apt/sources.list.d/quelvo-src.sources >/dev/null
  $sudo_ apt-get update -qq
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq --download-only libsodium >/dev/null && dpkg-source -x --skip-patches ./*.dsc src >/dev/null)
(cd "$work/src" && autoreconf -fi >/dev/null 2>&1 && ./configure -q --host=$host --prefix="$deps" --disable-shared --enable-static \
   --disable-dependency-tracking && make -s -j2 && make -s install) >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; exit 1; }
echo "build-win-deps: libsodium built into $deps"
