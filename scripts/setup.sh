#!/usr/bin/env bash
# Installs what the build, the tests and the screenshots need on a Debian machine.
set -euo pipefail
sudo_=""
[ "$(id -u)" -eq 0 ] || sudo_="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq --no-install-recommends \
  build-essential cmake g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
  libfltk1.3-dev nlohmann-json3-dev fonts-dejavu-core \
  xvfb xauth x11-apps xdotool imagemagick g++-mingw-w64-x86-64 >/dev/null
