#!/usr/bin/env bash
# Runs a program of the Windows build that shows windows: under Wine, in a fresh prefix with
# Windows' faces, on a private Xvfb display. The program's exit status is the script's.
# Usage: win32_under_wine.sh PROGRAM [ARGUMENTS...]
# Exit 77 (skipped) only when Wine or Xvfb is missing.
set -u
. "$(dirname "$0")/../support/xvfb.sh"
. "$(dirname "$0")/../support/wine.sh"
xvfb_require
wine_require
xvfb_scratch
xvfb_start 191 230 || { echo "FAIL: no display could be started"; exit 1; }
wine_prepare || { echo "FAIL: no Wine prefix could be made"; exit 1; }
"$wine" "$@"
