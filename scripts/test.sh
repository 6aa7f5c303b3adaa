#!/usr/bin/env bash
# Sets everything up, builds, proves setup.sh brought everything the build used, and
# passes every test (normal build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default
bash scripts/check-setup.sh build
ctest --preset default
