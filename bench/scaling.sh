#!/bin/sh
# How an incwrap run grows with the number of files in one directory.
#
#   bench/scaling.sh path/to/incwrap [N ...]      (default N: 500 1000 2000 4000)
#
# For each N it makes N small .c files, each with one include of a listed
# header, beside their own XLATEHDR.TXT and WRAPPER.TXT in a fresh temporary
# directory, and times a full run (conversion and installation of every file).
# Layouts:
#   flat      the files in the working directory, spec '*.c'
#   mixcase   the files in src/, spec 'SRC/*.C': every name goes through the
#             case-insensitive lookup of its directory
#   crowded   as mixcase, with N more files beside src/ in the working
#             directory, so a lookup that lists the parent per file shows
# The best of RUNS runs (default 3) counts. The time per file should stay
# about the same as N grows; a time per file that grows with N means some
# file operation reads a whole directory.
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 path/to/incwrap [N ...]" >&2
  exit 2
fi
prog=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
[ -x "$prog" ] || { echo "$0: $prog is not an executable" >&2; exit 2; }
sizes=${*:-500 1000 2000 4000}
runs=${RUNS:-3}

work=$(mktemp -d "${TMPDIR:-/tmp}/incwrap-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

now() { date +%s.%N; }

# make_template DIR N: N source files in DIR.
make_template() {
  mkdir -p "$1"
  i=0
  while [ "$i" -lt "$2" ]; do
    printf '/* file %d */\n#include <stdio.h>\n#include <unistd.h>\n\nint f%d(void) { return %d; }\n' \
      "$i" "$i" "$i" >"$1/f$i.c"
    i=$((i + 1))
  done
}

# setup LAYOUT N CASEDIR: prints the specification to run with.
setup() {
  rm -rf "$3"
  mkdir -p "$3"
  printf 'unistd.h : io.h\n' >"$3/XLATEHDR.TXT"
  printf '/* $DATE $TIME */\n#ifdef __MSDOS__\n#include <$MSDOSNAME>\n#else\n#include <$UNIXNAME>\n#endif\n' \
    >"$3/WRAPPER.TXT"
  case $1 in
    flat)
      cp "$work/template$2"/* "$3/"
      echo '*.c' ;;
    mixcase)
      cp -r "$work/template$2" "$3/src"
      echo 'SRC/*.C' ;;
    crowded)
      cp -r "$work/template$2" "$3/src"
      cp "$work/template$2"/* "$3/"
      echo 'SRC/*.C' ;;
  esac
}

# files_dir LAYOUT CASEDIR: where the converted files end up.
files_dir() {
  if [ "$1" = flat ]; then echo "$2"; else echo "$2/src"; fi
}

printf '%-8s %6s %10s %10s\n' layout N seconds ms/file
for n in $sizes; do
  make_template "$work/template$n" "$n"
done
for layout in flat mixcase crowded; do
  for n in $sizes; do
    best=
    r=0
    while [ "$r" -lt "$runs" ]; do
      casedir=$work/case
      spec=$(setup "$layout" "$n" "$casedir")
      start=$(now)
      (cd "$casedir" && "$prog" "$spec" >/dev/null)
      end=$(now)
      made=$(find "$(files_dir "$layout" "$casedir")" -maxdepth 1 -name '*.bak' | wc -l)
      if [ "$made" -ne "$n" ]; then
        echo "$0: $layout N=$n: $made of $n files converted" >&2
        exit 1
      fi
      best=$(awk -v a="$start" -v b="$end" -v best="$best" \
        'BEGIN { t = b - a; if (best == "" || t < best) best = t; printf "%.4f", best }')
      r=$((r + 1))
    done
    awk -v t="$best" -v n="$n" -v l="$layout" 'BEGIN { printf "%-8s %6d %10.3f %10.4f\n", l, n, t, t * 1000 / n }'
  done
done
