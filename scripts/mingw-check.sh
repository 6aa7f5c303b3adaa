#!/usr/bin/env bash
# Proves the portable sources stay free of POSIX: every source outside platform/posix/
# and forms/fltk/ (and the tests) compiles with the Windows cross compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler of the Windows build (cmake/mingw-w64.cmake): its POSIX thread model has std::mutex.
cxx=x86_64-w64-mingw32-g++-posix
inc=$(mktemp -d)
trap 'rm -rf "$inc"' EXIT
# Header-only libraries of the host that the portable code may use.
[ -d /usr/include/nlohmann ] && ln -s /usr/include/nlohmann "$inc/nlohmann"
# libsodium's headers are the same for every host (the Windows build links its own build).
[ -f /usr/include/sodium.h ] && ln -s /usr/include/sodium.h "$inc/sodium.h" && ln -s /usr/include/sodium "$inc/sodium"
includes=(-I"$inc")
for d in platform/include forms/include forms/win32/include common/include tavelo; do
  [ -d "$d" ] && includes+=(-I"$d")
done
# Settings the build passes to the platform layer.
defines=(-DQUELVO_MINISIGN_PUBKEY='"RW"' -DQUELVO_TEST_MINISIGN_PUBKEY='"RW"' -DQUELVO_VERSION_MAJOR=1 -DQUELVO_VERSION_MINOR=0 -DQUELVO_VERSION_REVISION=0)
for server in DOWNLOAD RESCUE PRODUCT HELP MAKER SYMANTEC LAVASOFT SPYBOT OFFICE; do
  defines+=(-DQUELVO_SERVER_$server='"http://localhost"')
done
fail=0
count=0
while IFS= read -r -d '' src; do
  count=$((count + 1))
  # The simulated machine reaches the host through posix/'s headers, which hold declarations only.
  host=()
  [[ $src == platform/sim/* ]] && host=(-Iplatform/posix)
  if ! "$cxx" -std=c++20 -Wall -Wextra -Werror -fsyntax-only "${includes[@]}" -I"$(dirname "$src")" \
       -Iplatform/src "${host[@]}" "${defines[@]}" "$src"; then
    echo "not portable: $src" >&2
    fail=1
  fi
done < <(find platform forms common tavelo clean revampo tools -name '*.cpp' \
           -not -path 'platform/posix/*' -not -path 'forms/fltk/*' -print0 2>/dev/null)
echo "mingw-w64: $count portable sources checked"
exit $fail
