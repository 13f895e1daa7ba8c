#!/usr/bin/env bash
# How an incwrap -r run grows with the size of the directory tree.
#
#   bench/tree_scaling.sh path/to/incwrap [N ...]      (default N: 1000 10000)
#
# For each N it makes a tree of N small .c files, ten in each of N/10
# directories: ten top directories, each holding the rest of the directories
# as subdirectories, beside their own XLATEHDR.TXT and WRAPPER.TXT in a fresh
# temporary directory. Runs:
#   convert   spec '*.c' -r: every file converted and installed
#   list      the same with -l: the tree search and the passes, no file changed
#   mixcase   spec 'TREE/*.C' -r over tree/: every path goes through the
#             case-insensitive lookup of the specification's directory
# The best of RUNS runs (default 3) counts, by processor time (user and
# system), which suffers less than the elapsed time from other work on the
# machine. The time per file should stay about the same as N grows; a time
# per file that grows with N means that something reads a directory more than
# once or compares each file with the whole list. Where strace is installed, it also counts how often
# a conversion and a list run open a directory for reading: a few times for each directory of the
# tree (the search reads it and proves it can be searched; its letter case is asked; it is entered,
# locked, and looked at for what an unfinished run left; a list run takes no lock), more for one
# deeper down, whose path is opened a folder at a time, and never once more for each file.
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 path/to/incwrap [N ...]" >&2
  exit 2
fi
prog=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
[ -x "$prog" ] || { echo "$0: $prog is not an executable" >&2; exit 2; }
sizes=${*:-1000 10000}
runs=${RUNS:-3}

work=$(mktemp -d "${TMPDIR:-/tmp}/incwrap-tree-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# timed DIR ARGS...: runs the program in DIR and prints the processor
# seconds it took.
timed() {
  local dir=$1 TIMEFORMAT='%3U %3S'
  shift
  { time (cd "$dir" && "$prog" "$@" >"$work/out"); } 2>"$work/time"
  awk '{ printf "%.4f", $1 + $2 }' "$work/time"
}

# make_tree DIR N: N files, ten to a directory, in N/10 directories.
make_tree() {
  local dirs=$(($2 / 10)) t=0 s f d
  local per_top=$((dirs / 10))
  while [ "$t" -lt 10 ]; do
    s=0
    while [ "$s" -lt "$per_top" ]; do
      if [ "$s" = 0 ]; then d=$1/T$t; else d=$1/T$t/sub$s; fi
      mkdir -p "$d"
      f=0
      while [ "$f" -lt 10 ]; do
        printf '/* %s %d */\n#include <stdio.h>\n#include <unistd.h>\n\nint f%d(void) { return %d; }\n' \
          "$d" "$f" "$f" "$f" >"$d/f$f.c"
        f=$((f + 1))
      done
      s=$((s + 1))
    done
    t=$((t + 1))
  done
}

# setup MODE N CASEDIR: prints the arguments to run with, one a line.
setup() {
  rm -rf "$3"
  mkdir -p "$3"
  printf 'unistd.h : io.h\n' >"$3/XLATEHDR.TXT"
  printf '/* $DATE $TIME */\n#ifdef __MSDOS__\n#include <$MSDOSNAME>\n#else\n#include <$UNIXNAME>\n#endif\n' \
    >"$3/WRAPPER.TXT"
  cp -r "$work/template$2" "$3/tree"
  case $1 in
    convert) printf '%s\n' -r 'tree/*.c' ;;
    list) printf '%s\n' -r -l 'tree/*.c' ;;
    mixcase) printf '%s\n' -r 'TREE/*.C' ;;
  esac
}

printf '%-8s %6s %6s %10s %10s\n' run N dirs 'cpu s' ms/file
for n in $sizes; do
  make_tree "$work/template$n" "$n"
done
for mode in convert list mixcase; do
  for n in $sizes; do
    best=
    r=0
    while [ "$r" -lt "$runs" ]; do
      casedir=$work/case
      args=$(setup "$mode" "$n" "$casedir")
      # shellcheck disable=SC2086 # one argument a line, none with blanks
      t=$(timed "$casedir" $args)
      headers=$(grep -c '^TREE/' "$work/out" || true)
      if [ "$headers" -ne "$n" ]; then
        echo "$0: $mode N=$n: $headers of $n files reported" >&2
        exit 1
      fi
      if [ "$mode" != list ]; then
        made=$(find "$casedir/tree" -name '*.bak' | wc -l)
        if [ "$made" -ne "$n" ]; then
          echo "$0: $mode N=$n: $made of $n files converted" >&2
          exit 1
        fi
      fi
      best=$(awk -v t="$t" -v best="$best" 'BEGIN { if (best == "" || t < best) best = t; printf "%.4f", best }')
      r=$((r + 1))
    done
    awk -v t="$best" -v n="$n" -v m="$mode" -v d="$((n / 10))" \
      'BEGIN { printf "%-8s %6d %6d %10.3f %10.4f\n", m, n, d, t, t * 1000 / n }'
  done
done

if command -v strace >/dev/null 2>&1; then
  for mode in convert list; do
    for n in $sizes; do
      args=$(setup "$mode" "$n" "$work/case")
      # shellcheck disable=SC2086
      (cd "$work/case" && strace -f -qq -e trace=openat,open -o "$work/trace" "$prog" $args >/dev/null) || continue
      opened=$(grep -c 'O_DIRECTORY' "$work/trace" || true)
      awk -v m="$mode" -v n="$n" -v o="$opened" -v d="$((n / 10 + 1))" \
        'BEGIN { printf "%s N=%d: %d directories opened for reading, %.1f for each of the tree'"'"'s %d\n", m, n, o, o / d, d }'
    done
  done
fi
