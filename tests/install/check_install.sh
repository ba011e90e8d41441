#!/usr/bin/env bash
# Installs the build into a staging folder as a package would (DESTDIR), checks the installed
# tree, runs the installed renderer from there without LD_LIBRARY_PATH, and builds a small
# program against the installed libraries with find_package.
#   check_install.sh BUILD_DIR WORK_DIR C++_COMPILER "C++_FLAGS"
set -euo pipefail
build=$1
work=$2
compiler=$3
flags=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
stage="$work/stage"
prefix=/opt/quorvane-check
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$stage$prefix"

fail() { echo "check_install: $*" >&2; exit 1; }
libdir=$(cd "$root" && find . -name 'libcalcwright.so.2' -printf '%h\n' | head -n 1)
[ -n "$libdir" ] || fail "libcalcwright.so.2 is not installed"
expected=(
  bin/quorvane bin/quorvane-render
  "$libdir/libcalcwright.so.2" "$libdir/libvellumkit.so.1" "$libdir/libscrivory.so.1"
  "$libdir/libvellumkit-toolkit.so.1"
  include/calcwright/calcwright.h include/vellumkit/vellumkit.h include/scrivory/Scrivory.h
  "$libdir/cmake/Calcwright/CalcwrightConfig.cmake" "$libdir/cmake/Vellumkit/VellumkitConfig.cmake"
  "$libdir/cmake/Scrivory/ScrivoryConfig.cmake"
  share/applications/org.quorvane.Quorvane.desktop
  share/icons/hicolor/scalable/apps/org.quorvane.Quorvane.svg
  share/icons/hicolor/48x48/apps/org.quorvane.Quorvane.png
  share/mime/packages/org.quorvane.Quorvane.xml
  share/metainfo/org.quorvane.Quorvane.metainfo.xml
  share/man/man1/quorvane.1.gz share/man/man1/quorvane-render.1.gz
  share/bash-completion/completions/quorvane-render
  share/doc/quorvane/copyright
)
for file in "${expected[@]}"; do
  [ -e "$root/$file" ] || fail "$file is not installed"
done
for lib in calcwright.so.2 vellumkit.so.1 scrivory.so.1; do
  soname=$(readelf -d "$root/$libdir/lib$lib" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
  [ "$soname" = "lib$lib" ] || fail "lib$lib has the SONAME '$soname'"
done

# The desktop files pass their validators.
desktop-file-validate "$root/share/applications/org.quorvane.Quorvane.desktop" ||
  fail "desktop-file-validate refused the menu entry"
appstreamcli validate --no-net "$root/share/metainfo/org.quorvane.Quorvane.metainfo.xml" >/dev/null ||
  fail "appstreamcli refused the metainfo"

# The installed renderer finds its libraries by itself.
env -u LD_LIBRARY_PATH "$root/bin/quorvane-render" 'x*y' -o "$work/plot.png" ||
  fail "the installed quorvane-render did not run"
[ -s "$work/plot.png" ] || fail "the installed quorvane-render wrote no picture"
# ... and draws it without loading Qt.
env -u LD_LIBRARY_PATH LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" "$root/bin/quorvane-render" 'x*y' \
  -o "$work/plot.bmp" || fail "the installed quorvane-render did not run"
if grep -q 'libQt6' "$work"/loader.*; then fail "the installed quorvane-render loaded Qt"; fi

# Someone else's program builds against the installed libraries and runs.
cmake -S "$here/consumer" -B "$work/consumer" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_PREFIX_PATH="$root" -DCMAKE_BUILD_RPATH="$root/$libdir" >/dev/null
cmake --build "$work/consumer" >/dev/null
env -u LD_LIBRARY_PATH "$work/consumer/consumer" >/dev/null ||
  fail "the program built against the installed libraries failed"
echo "check_install: the installed tree is complete and works"
