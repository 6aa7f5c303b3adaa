#!/usr/bin/env bash
# Builds the Windows programs (preset windows) and runs their tests under Wine, in a Wine
# prefix of their own that goes at the end: the tests change the machine they run on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-win-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j2
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/quelvo-wine-XXXXXX)
# Wine writes outside its prefix where it is let: menu entries and file types in the user's
# desktop folders, the Recycle Bin in the user's XDG trash. Nothing of it leaves the prefix.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME=$WINEPREFIX/xdg/data XDG_CONFIG_HOME=$WINEPREFIX/xdg/config
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
wineboot -i >/dev/null 2>&1
. tests/support/wine.sh
wine_contain
# Where Wine answers otherwise than Windows documents it, the test keeps Windows' answer (the
# simulated machine's) and is left out of the run under Wine:
#  - Wine's profile functions rewrite the whole file on every write (blank lines, line ends,
#    damaged lines and spacing around keys all change; a read-only file is written, as root);
#    Windows changes only the line it is asked to. Nor do they match é with É in names.
#  - Wine lists a key's values sorted by name, Windows in the order they were made; and Wine's
#    ANSI functions refuse a key name of 255 characters, which Windows takes.
wine_differs=(
  Profile.WindowsCodePageOnDiskUtf8InTheProgram
  Profile.WritesChangeOnlyWhatTheyAreAskedTo
  Profile.WritesKeepTheFilesEncodingAndLineEnds
  Profile.WritesHonourTheFilesAttributes
  Profile.DamagedFilesReadAsWellAsTheyCan
  Registry.ValuesKeepTheirType
  Registry.NamesAndDepthWindowsRefuses
)
exclude=$(IFS='|'; echo "^(${wine_differs[*]})\$")
# One test at a time: the tests of a Windows machine share its C: drive and registry.
ctest --preset windows -j1 -E "$exclude" "$@"
