#!/usr/bin/env bash
# Builds the Windows programs (preset windows) and runs their tests under Wine, in a Wine
# prefix of their own that goes at the end: the tests change the machine they run on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-win-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j2
. tests/support/wine.sh
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/quelvo-wine-XXXXXX)
trap 'wine_stop; rm -rf "$WINEPREFIX"' EXIT
# Nothing of the run leaves the prefix (wine_new_prefix keeps Wine's writes in it); as Wine's
# Recycle Bin would otherwise be the user's XDG Trash, the real Trash is checked untouched at
# the end.
real_trash=${XDG_DATA_HOME:-$HOME/.local/share}/Trash
trash_listing() { { find "$real_trash" 2>/dev/null || true; } | sort; }
trash_before=$(trash_listing)
wine_new_prefix || { echo "FAILED: no Wine prefix could be made" >&2; exit 1; }
# The tests that run the cleaner clean the machine they run on: this prefix, made for the run.
export QUELVO_TEST_THROWAWAY=1
# Where Wine answers otherwise than Windows documents it, the test keeps Windows' answer (the
# simulated machine's) and is left out of the run under Wine:
#  - Wine's profile functions rewrite the whole file on every write (blank lines, line ends,
#    damaged lines and spacing around keys all change; a read-only file is written, as root);
#    Windows changes only the line it is asked to. Nor do they match é with É in names.
#  - Wine lists a key's values sorted by name, Windows in the order they were made; and Wine's
#    ANSI functions refuse a key name of 255 characters, which Windows takes.
#  - Wine (8) makes no symbolic links: CreateSymbolicLink answers success and makes nothing, so
#    the tests of links cannot set up theirs.
#  - Wine reports the archive attribute on every file whatever SetFileAttributes was given
#    (never FILE_ATTRIBUTE_NORMAL alone).
#  - Wine keeps read-only as the Unix mode, which root (the tests' user) writes through:
#    CopyFile and MoveFileEx replace a read-only file, which Windows refuses; and its
#    SHFileOperation does not delete a read-only file for good, which Windows' does.
#  - Wine matches find patterns against the 8.3 names it makes up for every long name
#    ("*.txt" finds "x.txtx"; Windows does only where short names are kept), and takes "*."
#    for "*".
#  - Wine's CreateProcess quotes an unquoted program name with blanks in the command text the
#    child receives; Windows hands over the text as given.
#  - Wine's WinINet takes a reply without a status line as an HTTP/0.9 "200 OK" body, where
#    Windows' fails it (ERROR_HTTP_INVALID_SERVER_RESPONSE); and it ends a chunked body cut
#    before its last chunk as if it were whole.
#  - Wine's InternetQueryDataAvailable waits without end on a server that stops sending in the
#    middle of a file (HTTP or FTP): it ignores the receive time-out that Windows' honours.
wine_differs=(
  Profile.WindowsCodePageOnDiskUtf8InTheProgram
  Profile.WritesChangeOnlyWhatTheyAreAskedTo
  Profile.WritesKeepTheFilesEncodingAndLineEnds
  Profile.WritesHonourTheFilesAttributes
  Profile.DamagedFilesReadAsWellAsTheyCan
  Registry.ValuesKeepTheirType
  Registry.NamesAndDepthWindowsRefuses
  Walk.LinksAreEntriesNeverEntered
  Walk.TheFirstFolderThroughALinkOnlyWhenAsked
  Walk.AFolderSwappedForALinkInBetweenIsNotEntered
  Walk.StoredAttributesAndSizesOnDemand
  Net.CompleteEndsAreToldFromCutOnes
  Net.RefusedAddressesDoNotOpen
  Net.SilentServersAreGivenUp
  MachineTest.FindPatterns
  MachineTest.FindWithAndWithoutSizes
  MachineTest.LinksAreReportedAsLinksAndDeletedAsLinks
  MachineTest.ReadOnlyRefusesPlainDeletionAndAttributesSurviveARestart
  MachineTest.CopyKeepsModificationTimeAndAttributes
  MachineTest.RecycleBinKeepsWhatIsNeededToRestore
  ProcessTest.UnquotedNameWithBlanksIsFoundAsWindowsDoes
  Containment.NoChangePassesThroughALinkInTheMiddleOfAPath
  Containment.PlantedTemporaryNamesCannotRedirectAWrite
  Containment.AWalkThatDeletesNeverListsThroughALink
  Containment.AStagedCopyHasANewNameAndReplacesInOneStep
)
exclude=$(IFS='|'; echo "^(${wine_differs[*]})\$")
# One test at a time: the tests of a Windows machine share its C: drive and registry. Now and
# then a Wine process ends at once without running (no output at all): a failed test runs once
# more, and fails the run only if it fails again.
status=0
ctest --preset windows -j1 --repeat until-pass:2 -E "$exclude" "$@" || status=$?

# A test build's refusal under Wine, watched as on Linux (tests/platform/net_namespace_test.cpp):
# in a network namespace of its own with no interface up, the probe opens each address under a
# spy preloaded into it that records the host's name resolutions and Internet sockets, which
# WinINet's go through. Wine is started there once first, so that what its own services do at
# start is not the probe's; its server is made persistent then, since a server that ends
# between two probes (a busy machine) starts again, with its services, under the next
# probe's spy. A refused address leaves the probe's record empty; a loopback one
# shows that the spy sees WinINet's calls (Wine resolves even a numeric address through the
# host's getaddrinfo).
netns_refusal() {
  local test_key build_key
  test_key=$(sed -n 2p tests/keys/test.pub)
  build_key=$(sed -n 's/^QUELVO_MINISIGN_PUBKEY:[A-Z]*=//p' build-win/CMakeCache.txt)
  if [ "$build_key" != "$test_key" ]; then
    echo "skipped: the refusal under Wine (a release build transfers from anywhere)"
    return 0
  fi
  if ! command -v unshare >/dev/null || ! unshare -rn true 2>/dev/null; then
    echo "skipped: the refusal under Wine (no network namespace here: unshare -rn fails)"
    return 0
  fi
  local spy=$WINEPREFIX/net_spy.so
  g++ -std=c++20 -O2 -shared -fPIC -o "$spy" tests/platform/helpers/net_spy.cpp -ldl || return 1
  # shellcheck disable=SC2016  # expanded inside the namespace
  QUELVO_WINE=${wine:-wine} QUELVO_SPY=$spy QUELVO_LOGS=$WINEPREFIX unshare -rn bash -c '
    set -u
    wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
    wineserver -p || exit 1
    "$QUELVO_WINE" cmd /c exit >/dev/null 2>&1
    probe() {
      LD_PRELOAD=$QUELVO_SPY QUELVO_NET_SPY=$QUELVO_LOGS/spy-$2.log "$QUELVO_WINE" build-win/bin/platform_net_probe.exe "$1" |
        tr -d "\r"
    }
    n=0
    for url in http://192.0.2.1/tavelo.ini ftp://ftp.quelvo.ch/tavelo.ini http://127.0.0.1@192.0.2.1/tavelo.ini \
      http://127.0.0.1.quelvo.test/tavelo.ini ftp:///tavelo.ini; do
      n=$((n + 1))
      said=$(probe "$url" $n)
      if [ "$said" != "$url refused failed" ] || [ -s "$QUELVO_LOGS/spy-$n.log" ]; then
        echo "FAILED: a test build under Wine reached for $url ($said): $(tr "\n" " " <"$QUELVO_LOGS/spy-$n.log")" >&2
        exit 1
      fi
    done
    said=$(probe http://127.0.0.1:9/tavelo.ini loopback)
    if [ "$said" != "http://127.0.0.1:9/tavelo.ini permitted failed" ] ||
      ! grep -qE "^(resolve 127\.0\.0\.1|connect 127\.0\.0\.1 [0-9]+)$" "$QUELVO_LOGS/spy-loopback.log"; then
      echo "FAILED: the spy does not see Wine'"'"'s connections ($said): $(tr "\n" " " <"$QUELVO_LOGS/spy-loopback.log")" >&2
      exit 1
    fi
    wineserver -k
  ' || return 1
  echo "test build under Wine: other machines refused with nothing resolved or connected"
}
netns_refusal || status=1
if [ "$(trash_listing)" != "$trash_before" ]; then
  echo "FAILED: the run changed the user's Trash ($real_trash)" >&2
  status=1
fi
exit $status
