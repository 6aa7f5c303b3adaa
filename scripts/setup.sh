#!/usr/bin/env bash
# Installs what the build, the tests, the screenshots and the benchmarks need on a Debian
# machine. `setup.sh --list` prints the packages, one a line, without installing anything
# (scripts/check-setup.sh compares them with what the build finds).
set -euo pipefail
packages=(
  # compilers and build tools
  build-essential cmake g++ pkg-config g++-mingw-w64-x86-64
  # the Windows build: its tests under Wine (wine brings the wine, wineboot and wineserver
  # commands), libsodium cross-built from Debian's source
  wine wine64 dpkg-dev autoconf automake libtool googletest
  # libraries; FLTK's CMake package names /usr/bin/fluid and fails without it
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  libfltk1.3-dev fluid libfontconfig-dev
  # X libraries that CMake's FindFLTK links whenever they are present
  libxext-dev libsm-dev libice-dev
  # the faces the windows were laid out for, and the fallback
  fontconfig fonts-wine fonts-dejavu-core
  # real windows under Xvfb, screenshots and their checks
  xvfb xauth x11-apps xdotool imagemagick
  # the walk the census benchmark measures itself against
  bfs
  # downloads: transfers, digests (libcrypto's headers), signature checks, and the loopback
  # servers and signer of the tests
  libcurl4-openssl-dev libssl-dev libsodium-dev python3 python3-pyftpdlib minisign curl
)
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
sudo_=""
[ "$(id -u)" -eq 0 ] || sudo_="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
