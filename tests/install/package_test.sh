#!/usr/bin/env bash
# The Debian packages as a distribution would take them, made from a build folder:
#   tests/install/package_test.sh BUILD WORK
# 1. cpack makes tarvennet and tarvennet-data in WORK (the build is not built again);
# 2. lintian finds no error and no warning in them (its other tags are printed);
# 3. their fields: the program's package depends on the data of its own version, on the font and on
#    the libraries it loads by name;
# 4. unpacked into a temporary root (dpkg -x, nothing is installed on the machine): the desktop file,
#    the metainfo with the icons (appstreamcli validate-tree, pedantic) and the manual page (mandoc
#    lint) are clean, the manual lists every option of --help, every file gives one version, and the
#    program is stripped;
# 5. the installed program plays the metainfo's screenshot script and writes its pictures;
# 6. a distribution's configure (tests and benchmarks off) looks for none of their libraries.
# Prints the time of each step and the packages' sizes.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
work=${2:?work folder}
source=$(cd "$(dirname "$0")/../.." && pwd)
id=io.github.tarvennet.tarvennet
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
failures=0
fail() {
  echo "package test: FAILED: $*"
  failures=$((failures + 1))
}
started=$SECONDS
step() { echo "=== $* (at $((SECONDS - started)) s)"; }

step "cpack"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >cpack.log 2>&1) || {
  cat "$work/cpack.log"
  exit 1
}
game=$(ls "$work"/cpack/tarvennet_*.deb)
data=$(ls "$work"/cpack/tarvennet-data_*.deb)
for deb in "$game" "$data"; do
  printf '%s: %s bytes, installed %s KiB\n' "$(basename "$deb")" "$(stat -c %s "$deb")" \
    "$(dpkg-deb -f "$deb" Installed-Size)"
done

step "lintian"
# Errors and warnings fail; infos, pedantic notes and overridden tags are shown.
if ! lintian --fail-on error,warning --display-info --pedantic --show-overrides "$game" "$data" \
  >"$work/lintian.log" 2>&1; then
  fail "lintian"
fi
sed 's/^/lintian: /' "$work/lintian.log"

step "fields"
version=$(dpkg-deb -f "$game" Version)
depends=$(dpkg-deb -f "$game" Depends)
echo "tarvennet $version depends: $depends"
[[ ", $depends," == *", tarvennet-data (= $version),"* ]] || fail "no dependency on tarvennet-data (= $version)"
[[ ", $depends," == *", fonts-quicksand,"* ]] || fail "no dependency on the font (fonts-quicksand)"
# The libraries the program loads only when a run needs them (dlopen) are named by hand.
for library in libsdl2-mixer-2.0-0 libcurl4; do
  [[ ", $depends," == *", $library (>= "* ]] || fail "no dependency on $library, which the program loads by name"
done
[[ "$(dpkg-deb -f "$data" Architecture)" == all ]] || fail "tarvennet-data is not Architecture: all"
[[ "$(dpkg-deb -f "$game" Section)" == games ]] || fail "tarvennet is not in the games section"

step "unpacked: validators"
root=$work/root
dpkg -x "$game" "$root"
dpkg -x "$data" "$root"
program=$root/usr/games/tarvennet
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
# The desktop finds the window's desktop file by its class, which the program sets to the id.
grep -qx "StartupWMClass=$id" "$root/usr/share/applications/$id.desktop" || fail "StartupWMClass is not $id"
appstreamcli validate-tree --pedantic --no-net --explain "$root" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate-tree"
sed 's/^/appstream: /' "$work/appstream.log"
grep -Eq '^(E|W|I|P):' "$work/appstream.log" && fail "appstreamcli has remarks"
man=$root/usr/share/man/man6/tarvennet.6.gz
mandoc -T lint -W all "$man" || fail "mandoc -T lint"
for size in 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ "$(file -b "$icon")" == "PNG image data, $size x $size,"* ]] || fail "icon $size: $(file -b "$icon")"
done
svg=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
[[ "$(file -b "$svg")" == "SVG Scalable Vector Graphics image"* ]] || fail "scalable icon: $(file -b "$svg")"
[[ "$(file -b "$program")" == *", stripped" ]] || fail "the program is not stripped: $(file -b "$program")"

step "unpacked: manual and versions"
# Every option that --help lists heads an entry of the manual page (a font line naming it as
# \-\-name, followed by its value, a separator or nothing).
page=$(gzip -dc "$man")
while read -r option; do
  pattern="^\.B[IR]? (.* )?$(sed 's/-/\\\\-/g' <<<"$option")( |\"|$)"
  grep -Eq -- "$pattern" <<<"$page" || fail "the manual page lacks $option"
done < <("$program" --help | sed -n 's/^  \(-[-a-z]*\).*/\1/p')
program_version=$("$program" --version)
[[ "$program_version" == "tarvennet $version" ]] || fail "tarvennet --version says '$program_version'"
grep -q "^\.TH TARVENNET 6 [^ ]* \"tarvennet $version\"" <<<"$page" || fail "the manual page is not of $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"
gzip -dc "$root/usr/share/doc/tarvennet/changelog.gz" | head -1 | grep -q "^tarvennet ($version)" ||
  fail "the changelog does not start with $version"

step "unpacked: the installed program plays"
mkdir -p "$work/play"
status=0
(cd "$work/play" && XDG_CONFIG_HOME="$work/play/config" XDG_CACHE_HOME="$work/play/cache" \
  "$program" --headless --script "$source/data/screenshots/screenshots.txt" \
  --device iphone5 --data-dir "$work/play/data" --pictures-dir "$work/play/pictures") \
  >"$work/play.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || { tail -n 40 "$work/play.log"; fail "the installed program ended with $status"; }
grep -E "cannot find|cannot load|not found" "$work/play.log" && fail "the installed program missed a file"
for shot in "$source"/data/screenshots/*.png; do
  name=$(basename "$shot")
  [[ "$(file -b "$work/play/$name")" == "PNG image data, 640 x 1136,"* ]] || fail "no screenshot $name"
  cmp -s "$shot" "$work/play/$name" ||
    echo "note: data/screenshots/$name differs from what the game shows now (scripts/screenshots)"
done

step "a distribution's configure"
# GoogleTest and Benchmark may not be looked for at all, nor cpp-httplib and mpg123 (pkg-config).
if cmake -S "$source" -B "$work/distribution" -DTARVENNET_TESTS=OFF -DTARVENNET_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log" 2>&1; then
  grep -E '^(HTTPLIB|MPG123)_' "$work/distribution/CMakeCache.txt" &&
    fail "a distribution's configure looked for the tests' libraries"
else
  cat "$work/configure.log"
  fail "a distribution's configure"
fi

step "done"
if [[ $failures -gt 0 ]]; then
  echo "package test: $failures failed"
  exit 1
fi
rm -rf "$root"
echo "package test: passed"
