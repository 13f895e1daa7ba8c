#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout, then runs
# the installed program, through its link in bin, from a directory that holds
# nothing but a sample source: it must find its default support files beside
# itself and convert exactly as the program of the build tree does.
#
#   install_test.sh BUILDDIR SOURCEDIR BUILT_PROGRAM
set -u
build=$1
source=$2
built=$(realpath "$3")
# shellcheck source=../support/fixedclock.sh
. "$(dirname "$0")/../support/fixedclock.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# cmake --install writes the list of what it installed into the build
# folder: the user's own list, from an install of this build, must survive
# the temporary prefix.
manifest=$build/install_manifest.txt
if [ -e "$manifest" ]; then cp -p "$manifest" "$scratch/manifest"; fi
restore_manifest() {
  if [ -e "$scratch/manifest" ]; then cp -p "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
}
if ! cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1; then
  restore_manifest
  cat "$scratch/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
cp "$manifest" "$scratch/installed_manifest"
restore_manifest

# The layout.
[ -x "$prefix/lib/incwrap/incwrap" ] && [ ! -L "$prefix/lib/incwrap/incwrap" ] ||
  fail "lib/incwrap/incwrap is not an executable file"
for support in XLATEHDR.TXT WRAPPER.TXT; do
  cmp -s "$source/data/$support" "$prefix/lib/incwrap/$support" || fail "lib/incwrap/$support differs from data/$support"
done
link=$(readlink "$prefix/bin/incwrap")
[ "$link" = ../lib/incwrap/incwrap ] || fail "bin/incwrap links to '$link', not ../lib/incwrap/incwrap"
bin_entries=$(ls -A "$prefix/bin")
[ "$bin_entries" = incwrap ] || fail "bin holds more than the link: $bin_entries"
cmp -s "$source/man/incwrap.1" "$prefix/share/man/man1/incwrap.1" || fail "share/man/man1/incwrap.1 missing or different"
for doc in README.md LICENSE CHANGELOG.md; do
  cmp -s "$source/$doc" "$prefix/share/doc/incwrap/$doc" || fail "share/doc/incwrap/$doc missing or different"
done
diff -r "$source/example" "$prefix/share/doc/incwrap/example" > /dev/null || fail "share/doc/incwrap/example differs from example/"

# Two runs in a directory holding only the sample: a first conversion, called
# by the link's path, and a second with -d=1, found through PATH. The same two
# runs of the build tree's program are the reference, byte for byte.
sample=$source/example/termctl.c
run_pair() {  # DIR PROGRAM...
  local dir=$1
  shift
  (
    cd "$dir" || exit 99
    TZ=UTC0 faketime '1992-03-07 13:45:00' "$@" termctl.c
    echo "status $?"
    TZ=UTC0 faketime '1992-03-07 13:50:00' "$@" termctl.c -d=1
    echo "status $?"
  )
}
mkdir "$scratch/installed" "$scratch/reference"
cp "$sample" "$scratch/installed/"
cp "$sample" "$scratch/reference/"
cd "$scratch" || exit 1
run_pair installed "$prefix/bin/incwrap" > out.installed 2>&1
run_pair reference "$built" > out.reference 2>&1

if ! diff -u out.reference out.installed; then
  fail "the installed program's console output differs from the build's (above)"
fi
grep -q '^status 0$' out.installed && ! grep -q '^status [^0]' out.installed || fail "a run of the installed program failed"
grep -q 'change(s) made\.$' out.installed || fail "the installed program made no change"
if ! diff -r reference installed > /dev/null; then
  fail "the files the installed program left differ from the build's: $(diff -rq reference installed)"
fi
cmp -s "$sample" installed/termctl.c && fail "termctl.c was not converted"

# The installed program also formats its manual page.
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$prefix/share/man/man1/incwrap.1" 2>/dev/null | grep -q 'incwrap' || fail "man -l of the installed page shows nothing"
fi

# The uninstall (make uninstall) removes every file the install listed and
# incwrap's own folders; the folders the prefix shares stay.
"$source/cmake/uninstall.sh" "$scratch/installed_manifest" || fail "uninstall.sh failed"
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./bin ./lib ./share ./share/doc ./share/man ./share/man/man1 " ] || fail "after the uninstall, left in the prefix: $left"

if [ "$failures" -gt 0 ]; then
  echo "console output of the installed program:"
  cat out.installed
  exit 1
fi
echo "installed layout and runs from $prefix are as expected"
