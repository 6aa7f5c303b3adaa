#!/usr/bin/env bash
# Proves that scripts/setup.sh installs everything the build and the tests use: every file
# the configured build found (CMake's cache, the CMake files it read and the files their
# imported targets demand, the headers compiled and the libraries linked), every program the
# scripts and tests run and every font the windows load must come from a Debian package that
# setup.sh names or that one of them depends on. Anything else fails loudly: it was installed
# by hand on this machine and a fresh one will not have it.
# Usage: check-setup.sh [BUILD_FOLDER]   (default build/, configured and built)
# SETUP_PACKAGES, when set, replaces setup.sh's list (to try a change of the list).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || { echo "check-setup: $build is not a configured build folder" >&2; exit 2; }
build=$(cd "$build" && pwd)
src=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -n "${SETUP_PACKAGES:-}" ]; then
  tr ' ' '\n' <<<"$SETUP_PACKAGES" | sed '/^$/d' >"$work/listed"
else
  bash scripts/setup.sh --list >"$work/listed"
fi
fail=0

# 1. Every listed package is installed here (else setup.sh was not run, or failed).
while read -r p; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    echo "NOT INSTALLED: $p is in setup.sh's list but not on this machine (run scripts/setup.sh)"
    fail=1
  fi
done <"$work/listed"

# 2. What apt brings with them without recommendations: the Depends and Pre-Depends of the
#    installed packages, followed to the end (alternatives and virtual names resolved to
#    whichever installed package satisfies them). Essential packages are on every Debian.
dpkg-query -W -f='${Package}\t${Status}\t${Provides}\t${Depends}, ${Pre-Depends}\t${Essential}\n' >"$work/db"
awk -F'\t' -v listed="$work/listed" '
  function base(s) { gsub(/\([^)]*\)/, "", s); sub(/:[a-z0-9]+/, "", s); gsub(/[ \t]/, "", s); return s }
  $2 ~ /installed$/ {
    installed[$1] = 1; deps[$1] = $4
    if ($5 == "yes") essential[$1] = 1
    n = split($3, pv, ","); for (i = 1; i <= n; i++) { v = base(pv[i]); if (v != "") provider[v] = provider[v] " " $1 }
  }
  END {
    while ((getline p < listed) > 0) if (p in installed && !(p in seen)) { seen[p] = p; queue[++tail] = p }
    for (p in essential) if (!(p in seen)) { seen[p] = "essential"; queue[++tail] = p }
    for (head = 1; head <= tail; head++) {
      pkg = queue[head]
      n = split(deps[pkg], groups, ",")
      for (i = 1; i <= n; i++) {
        m = split(groups[i], alts, "|")
        for (j = 1; j <= m; j++) {
          a = base(alts[j]); if (a == "") continue
          cands = (a in installed ? a : "") provider[a]
          k = split(cands, cs, " ")
          for (c = 1; c <= k; c++) if (cs[c] != "" && !(cs[c] in seen)) { seen[cs[c]] = seen[pkg]; queue[++tail] = cs[c] }
        }
      }
    }
    for (p in seen) print p "\t" seen[p]
  }' "$work/db" | sort >"$work/closure"

# 3. The files and programs the build and the tests use.
{
  # The cache: compilers, tools and packages found. FindX11 probes every X extension whether
  # or not anything links it; the X libraries really used come from the link lines below.
  grep -v '^X11_' "$build/CMakeCache.txt" |
    sed -n 's/^[A-Za-z0-9_.-]*:\(FILEPATH\|PATH\|STRING\|INTERNAL\)=\(\/.*\)$/\2/p' | tr ';' '\n'
  # CMake files read while configuring (modules and the packages' config files).
  sed -n 's/^  "\(\/[^"]*\)"$/\1/p' "$build/CMakeFiles/Makefile.cmake" 2>/dev/null
  # Headers of every compiled source, libraries of every link.
  find "$build" -name '*.o.d' -exec cat {} + | tr ' \\' '\n\n' | grep '^/' || true
  find "$build" -name link.txt -exec cat {} + | tr ' ' '\n' | grep '^/' || true
  find "$build" -name link.txt -exec cat {} + | tr ' ' '\n' | sed -n 's/^-l\(.*\)/\1/p' | sort -u |
    while read -r l; do "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")" -print-file-name="lib$l.so"; done
} | grep -v -e "^$src/" -e "^$build/" | sort -u >"$work/candidates"
# Files the packages' imported targets demand when CMake loads them (fluid was one).
multiarch=$(gcc -print-multiarch 2>/dev/null || true)
grep '^/.*\.cmake$' "$work/candidates" | while read -r f; do
  grep -q '_cmake_import_check_files_for_\|_IMPORT_CHECK_FILES_FOR_' "$f" 2>/dev/null || continue
  dir=$(dirname "$f")
  main=$(grep -l 'get_filename_component(_IMPORT_PREFIX "${CMAKE_CURRENT_LIST_FILE}" PATH)' "$dir"/*.cmake | head -1)
  [ -n "$main" ] || continue
  prefix=$dir
  ups=$(grep -c 'get_filename_component(_IMPORT_PREFIX "${_IMPORT_PREFIX}" PATH)' "$main" || true)
  for ((i = 0; i < ups; i++)); do prefix=$(dirname "$prefix"); done
  [ "$prefix" = / ] && prefix=""
  grep -o '\(_cmake_import_check_files_for_\|_IMPORT_CHECK_FILES_FOR_\)[A-Za-z0-9_]* "[^"]*"' "$f" | sed 's/.* "\(.*\)"/\1/' |
    sed -e "s|\${_IMPORT_PREFIX}|$prefix|g" -e "s|\${DEB_HOST_MULTIARCH}|$multiarch|g" | grep -v '\${' || true
done >>"$work/candidates"
# Programs the scripts, the tests and the benchmarks run.
for prog in bash cmake ctest make c++ g++ pkg-config x86_64-w64-mingw32-g++ find timeout readelf \
            Xvfb xvfb-run xauth xdotool import convert compare fc-match bfs; do
  # The first copy on the PATH that a package owns: a fresh machine has that one.
  path=""
  for p in $(type -ap "$prog"); do
    if dpkg-query -S "$p" >/dev/null 2>&1 || dpkg-query -S "$(readlink -f "$p")" >/dev/null 2>&1; then path=$p; break; fi
  done
  [ -n "$path" ] || path=$(command -v "$prog" || true)
  if [ -z "$path" ]; then
    echo "MISSING PROGRAM: $prog (used by the scripts or the tests)"
    fail=1
  else
    echo "$path"
  fi
done >>"$work/candidates.programs"
grep -v '^MISSING' "$work/candidates.programs" >>"$work/candidates" || true
grep '^MISSING' "$work/candidates.programs" && fail=1
# The servers the tests start by their full path (tests/support/posix/serveurs_debian.h).
echo /usr/sbin/vsftpd >>"$work/candidates"
echo /usr/sbin/lighttpd >>"$work/candidates"
# Fonts the windows load (forms/fltk/fonts.cpp) and the fallback face.
echo /usr/share/wine/fonts/ms_sans_serif.ttf >>"$work/candidates"
echo /usr/share/wine/fonts/tahoma.ttf >>"$work/candidates"
fc-match -f '%{file}\n' 'DejaVu Sans' >>"$work/candidates" 2>/dev/null || true

# 4. The package of each file, asked of dpkg in one go; merged /usr may record a file under
#    /lib or /bin, or under the name a link points to.
sort -u "$work/candidates" | sed '/^$/d' | while read -r f; do
  if [ ! -e "$f" ]; then echo "$f" >>"$work/absent"; elif [ ! -d "$f" ]; then echo "$f"; fi
done >"$work/files"
: >"$work/owners"
owners_of() {  # FILE VARIANT lines on stdin; appends FILE<TAB>PACKAGE for those dpkg knows
  local pairs=$1
  cut -f2 "$pairs" | sort -u | xargs -r dpkg-query -S 2>/dev/null | grep -v '^diversion' |
    sed 's/^\(.*\): \(\/.*\)$/\2\t\1/' | sed 's/\t\([^,:]*\).*/\t\1/' >"$work/found" || true
  awk -F'\t' 'NR == FNR { pkg[$1] = $2; next } ($2 in pkg) && !done[$1]++ { print $1 "\t" pkg[$2] }' \
    "$work/found" "$pairs" >>"$work/owners"
}
awk '{ print $0 "\t" $0 }' "$work/files" >"$work/pairs"
owners_of "$work/pairs"
cut -f1 "$work/owners" | sort >"$work/known"
sort "$work/files" | comm -23 - "$work/known" | while read -r f; do
  r=$(readlink -f "$f")
  printf '%s\t%s\n%s\t%s\n%s\t%s\n' "$f" "$r" "$f" "${f#/usr}" "$f" "${r#/usr}"
done >"$work/pairs"
owners_of "$work/pairs"
cut -f1 "$work/owners" | sort -u >"$work/known"

unowned=$(sort "$work/files" | comm -23 - "$work/known")
if [ -n "$unowned" ]; then
  echo "FROM NO PACKAGE (installed by hand?):"
  sed 's/^/  /' <<<"$unowned"
  fail=1
fi
if [ -s "$work/absent" ]; then
  echo "NAMED BUT ABSENT:"
  sed 's/^/  /' "$work/absent"
  fail=1
fi

echo "package                        how setup.sh brings it      first file used"
sort "$work/owners" | awk -F'\t' '!seen[$2]++ { print $2 "\t" $1 }' | sort | while IFS=$'\t' read -r pkg file; do
  via=$(awk -F'\t' -v p="$pkg" '$1 == p { print $2 }' "$work/closure")
  if [ -z "$via" ]; then
    printf '%-30s %-27s %s\n' "$pkg" "MISSING FROM setup.sh" "$file"
    echo "$pkg" >>"$work/missing"
  elif [ "$via" = "$pkg" ]; then
    printf '%-30s %-27s %s\n' "$pkg" "listed" "$file"
  elif [ "$via" = essential ]; then
    printf '%-30s %-27s %s\n' "$pkg" "essential" "$file"
  else
    printf '%-30s %-27s %s\n' "$pkg" "with $via" "$file"
  fi
done
if [ -s "$work/missing" ]; then
  echo "FAIL: the build uses packages that scripts/setup.sh does not install: $(tr '\n' ' ' <"$work/missing")"
  fail=1
fi
[ "$fail" -eq 0 ] && echo "check-setup: everything the build and the tests use comes from setup.sh's packages"
exit $fail
