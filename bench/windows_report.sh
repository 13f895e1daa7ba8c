#!/usr/bin/env bash
# The Windows program against 1.0.0's, side by side under wine: a list-only
# run over 500 files of 200 lines, its report once to a console and once to
# a file (bench/windows_console.sh). Both programs are built here: this
# tree's in WINDOWS_BUILD (the program only), 1.0.0's from the repository's
# history into BUILD/bench/incwrap-1.0.0, once. Skipped, saying why, where
# wine, mingw-w64 or the history is missing.
#
#   bench/windows_report.sh BUILD WINDOWS_BUILD [FILES] [ROUNDS]
#
# The table goes to standard output and to BUILD/bench/windows.md.
set -eu
build=$(realpath "$1")
windows_build=$2
files=${3:-500}
rounds=${4:-3}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# 1.0.0 as released: the last commit before the change log's first entry
# after it.
release=189ecd815663b1d8fa60b001ed8b13c9730b5843

skip() {
  echo "windows report: skipped: $*"
  exit 0
}
command -v wine > /dev/null || skip "no wine (make test-windows-deps installs it)"
command -v script > /dev/null || skip "no script (bsdutils)"
command -v x86_64-w64-mingw32-g++-posix > /dev/null || skip "no mingw-w64 (make windows-deps installs it)"
[ -f /usr/src/googletest/CMakeLists.txt ] || skip "no GoogleTest sources (libgtest-dev)"
git -C "$source_dir" cat-file -e "$release^{commit}" 2> /dev/null || skip "1.0.0 ($release) is not in this repository's history"
[ -x "$build/bench/incwrap_corpus" ] || skip "no $build/bench/incwrap_corpus (make bench builds it)"

toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release)
echo "windows report: building this tree's incwrap.exe in $windows_build" >&2
(cd "$source_dir" && cmake -S . -B "$windows_build" "${toolchain[@]}" > /dev/null &&
  cmake --build "$windows_build" -j2 --target incwrap > /dev/null)
old="$build/bench/incwrap-1.0.0"
if [ ! -f "$old/build/incwrap.exe" ]; then
  echo "windows report: building 1.0.0's incwrap.exe from $release in $old" >&2
  rm -rf "$old"
  mkdir -p "$old/src"
  git -C "$source_dir" archive "$release" | tar -x -C "$old/src"
  (cd "$old/src" && cmake -S . -B "$old/build" "${toolchain[@]}" > /dev/null &&
    cmake --build "$old/build" -j2 --target incwrap > /dev/null)
fi

echo "windows report: $files files, $rounds rounds" >&2
"$source_dir/tests/wine/session.sh" "$windows_build/wineprefix" \
  "$source_dir/bench/windows_console.sh" "$build/bench/incwrap_corpus" "$files" "$rounds" \
  "now=$(cd "$source_dir" && realpath "$windows_build")/incwrap.exe" "1.0.0=$old/build/incwrap.exe" |
  tee "$build/bench/windows.md"
