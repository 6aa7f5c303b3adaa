#!/usr/bin/env bash
# Sets everything up, builds, proves setup.sh brought everything the build used, and passes
# every test: the normal build, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the portable sources through the Windows cross compiler, and the
# Windows build with its tests under Wine. CI runs exactly this. `--quick` stops after the
# normal build's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default
bash scripts/check-setup.sh build
ctest --preset default
[ "${1:-}" = --quick ] && exit 0
bash scripts/test-asan.sh
bash scripts/mingw-check.sh
bash scripts/test-windows.sh
