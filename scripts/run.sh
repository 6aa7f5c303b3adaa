#!/usr/bin/env bash
# Sets everything up, builds, and runs the cleaner on the simulated machine (the default
# one under ~/.local/share/quelvo/machine unless QUELVO_MACHINE names another). With a
# display it opens its window; without one it runs headless and prints what it shows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/bin/clean "$@"
