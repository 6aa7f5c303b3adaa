# Sourced by the tests that run programs of the Windows build under Wine, after xvfb.sh:
# a fresh prefix in the caller's `work` folder with Windows' faces. xvfb_scratch's clean-up
# calls wine_stop; a caller with its own exit trap calls it there.

# Sets `wine`, or exits 77 (skipped) when Wine is missing.
wine_require() {
  wine=$(command -v wine || echo /usr/lib/wine/wine64)
  [ -x "$wine" ] || { echo "skipped: wine is missing"; exit 77; }
}

# A fresh prefix in $work/prefix (exported with WINEDEBUG) and fonts-wine's metric twins of
# MS Sans Serif, Tahoma and Marlett where Wine's font list finds them. With a size such as
# 1024x768, every window shows in one virtual desktop, framed and captioned by Wine itself.
wine_prepare() {
  export WINEPREFIX="$work/prefix"
  wine_new_prefix "$work/wineboot.out" || return 1
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  mkdir -p "$fonts"
  for f in sserife.fon ms_sans_serif.ttf tahoma.ttf tahomabd.ttf marlett.ttf; do
    [ -f "/usr/share/wine/fonts/$f" ] && cp "/usr/share/wine/fonts/$f" "$fonts/"
  done
  if [ -n "${1:-}" ]; then
    "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Quelvo /f >/dev/null 2>&1 || return 1
    "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Quelvo /d "$1" /f >/dev/null 2>&1 || return 1
  fi
  return 0
}

# Makes the prefix $WINEPREFIX, wineboot's output going to $1 (or nowhere), so that nothing of
# Wine's leaves it: no menu entries or file types in the user's desktop folders (the menu
# builder is off); the home and XDG folders, where Wine puts its Recycle Bin, are the prefix's
# own; and the user's folders on C: (Desktop, Documents, ...), which a new prefix links to the
# Unix home, become folders of the prefix.
wine_new_prefix() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export HOME="$WINEPREFIX/home" XDG_DATA_HOME="$WINEPREFIX/home/.local/share" XDG_CONFIG_HOME="$WINEPREFIX/home/.config"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
  "${wine:-wine}" wineboot -i >"${1:-/dev/null}" 2>&1 || return 1
  local link
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    [ -L "$link" ] || continue
    rm "$link" && mkdir "$link" || return 1
  done
  return 0
}

# Ends every program of the prefix and waits for Wine to be gone (the virtual desktop with it).
# No server left is no failure: under `set -e` (an exit trap) a bare failing -k would end the
# caller with status 1 after everything passed.
wine_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  return 0
}

# A host path as a Windows program names it (Wine's drive Z: is the host's root).
winpath() { echo "Z:${1//\//\\}"; }

# The layout the Win32 renderer measured (QUELVO_LAYOUT_CHECK): nothing clipped, nothing
# outside its container, and MS Sans Serif and Tahoma drawn with their own faces. Calls the
# caller's `fail` otherwise.
wine_layout_check() {
  local layout=$1 report=$2
  [ -s "$layout" ] || fail "no layout was recorded in $layout"
  cp "$layout" "$report"
  echo "layout: $(grep -c '"check":"caption"' "$layout") captions and $(grep -c '"check":"place"' "$layout") places measured"
  # A caption drawn with a stand-in face (Wine has no Verdana) is measured with other widths
  # than the window was laid out for: said, not failed.
  grep '"ok":false' "$layout" >"$work/overflow" || true
  grep '"check":"caption"' "$work/overflow" | grep -vE '"face":"([^"]*)".*"font":"\1"' >"$work/substituted" || true
  [ -s "$work/substituted" ] && { echo "overflowing in a stand-in face:"; cat "$work/substituted"; }
  if grep -vxF -f "$work/substituted" "$work/overflow" >"$work/overflowing"; then
    cat "$work/overflowing"
    fail "captions or controls that overflow"
  fi
  local wrong
  wrong=$(grep '"check":"caption"' "$layout" | grep -E '"face":"(MS Sans Serif|Tahoma)"' |
    grep -vE '"face":"([^"]*)".*"font":"\1"' || true)
  [ -z "$wrong" ] || { echo "$wrong"; fail "captions drawn without Windows' faces"; }
}
