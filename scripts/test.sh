#!/usr/bin/env bash
# Sets everything up, builds and passes every test (normal build).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
