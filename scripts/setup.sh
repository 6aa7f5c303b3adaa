#!/usr/bin/env bash
# Installs what the build, the tests, the screenshots and the benchmarks need on a Debian
# machine.
#   setup.sh                  installs them all (after apt-get update)
#   setup.sh --list           prints them, one a line, installing nothing
#                             (scripts/check-setup.sh compares them with what the build finds)
#   setup.sh --missing-only   asks dpkg first: installs, and updates apt's lists, only when
#                             one of them is missing
#   --run (with any of the above)  only what scripts/run.sh needs: build the programs, serve
#                             their release on loopback, show their windows
set -euo pipefail
# What building, publishing and running the programs needs.
run_packages=(
  # compilers and build tools
  build-essential cmake g++ pkg-config
  # libraries; FLTK's CMake package names /usr/bin/fluid and fails without it
  nlohmann-json3-dev libfltk1.3-dev fluid libfontconfig-dev
  # X libraries that CMake's FindFLTK links whenever they are present
  libxext-dev libsm-dev libice-dev
  # the faces the windows were laid out for, and the fallback
  fontconfig fonts-wine fonts-dejavu-core
  # downloads: transfers, digests (libcrypto's headers), signature checks, the release's signer
  # and pictures, its loopback server
  libcurl4-openssl-dev libssl-dev libsodium-dev minisign imagemagick python3 python3-pyftpdlib
)
# What the tests, the Windows build, the screenshots and the benchmarks add.
test_packages=(
  # the Windows build: its tests under Wine (wine brings the wine, wineboot and wineserver
  # commands), libsodium cross-built from Debian's source
  g++-mingw-w64-x86-64 wine wine64 dpkg-dev autoconf automake libtool googletest
  libgtest-dev libgmock-dev libbenchmark-dev
  # real windows under Xvfb, screenshots and their checks
  xvfb xauth x11-apps xdotool
  # the walk the census benchmark measures itself against
  bfs
  # the transfers the download benchmarks measure themselves against
  curl
  # the servers a maker serves a release with, started by the tests on loopback
  vsftpd lighttpd
)
mode=install
only_run=0
for arg in "$@"; do
  case $arg in
    --list) mode=list ;;
    --missing-only) mode=missing ;;
    --run) only_run=1 ;;
    -h | --help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "setup: unknown option $arg" >&2; exit 2 ;;
  esac
done
packages=("${run_packages[@]}")
[ "$only_run" = 1 ] || packages+=("${test_packages[@]}")
if [ "$mode" = list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
if [ "$mode" = missing ]; then
  # dpkg-query fails when it knows one of the names not at all: that one is missing too.
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
    awk '$NF == "installed" { print $1 }' || true)
  missing=()
  for p in "${packages[@]}"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
  done
  [ "${#missing[@]}" -gt 0 ] || exit 0
  echo "setup: installing ${missing[*]}"
fi
sudo_=""
[ "$(id -u)" -eq 0 ] || sudo_="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
