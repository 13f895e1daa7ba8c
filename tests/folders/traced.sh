# What the traced tests of this folder share, sourced by each: the program
# under test ($program, from the first argument), a scratch folder ($work,
# removed at the end) and the support files, written by support_files DIR.
# Exits 77 (skipped) without strace.
program=$(realpath "$1")
command -v strace >/dev/null 2>&1 || { echo "strace not found: skipped"; exit 77; }
# The sanitizers' leak checker traces the program itself, which it cannot do
# under strace: a sanitizer build runs here without it, with every other check.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# support_files DIR: a conversion differences file listing unistd.h and a
# wrapper text, in DIR.
support_files() {
  printf 'unistd.h : io.h\n' > "$1/XLATEHDR.TXT"
  printf '#ifdef __MSDOS__\n#include <$MSDOSNAME>\n#else\n#include <$UNIXNAME>\n#endif\n' > "$1/WRAPPER.TXT"
}
