#!/usr/bin/env bash
# Fails (or kills) the N-th file call on the user's files of a conversion
# of three files and a header sharing one's backup path, for N = 1, 2, ...
# until a run goes through untouched, and checks what each run leaves:
#   - every input's original bytes are at its own path or at its backup path;
#   - no other file of the user changed, and no file appeared but backups and
#     work files of the inputs;
#   - errno modes: the run ends with status 1 and a fatal error naming the
#     failure, or (a failure the program may pass over, such as a support
#     file found beside the program instead) with the status and the
#     result of an untouched run (status 3 where the header is left
#     unchanged for sharing a backup, else 0);
#   - KILL: where the file system makes hard links, the input's own path
#     holds its original or its converted text right after the kill; a
#     second run over the same specification completes without a fatal
#     error (status 0, or 3 where it leaves a file unchanged), after which
#     every input is converted with its original in the backup (without
#     hard links, killed between the two renames of an installation, it may
#     instead have its original at the backup path and its converted text at
#     the work path).
#
#   run.sh PROGRAM INJECT_LIBRARY ENOSPC|EIO|EACCES|KILL [c|ch] [bak]
#
# With "c" the header is left out and the specification is '*.c'. With
# "bak" one.c and two.c have backups from before, each holding the file's
# own bytes (what an earlier run leaves once its result is taken back):
# killed while it writes a work file beside one, a run leaves a work file
# that the next run must take for what it is and replace.
#
# Exits 77 (skipped) when the library sees none of the program's file calls,
# as with a statically linked program.
set -u
program=$(realpath "$1")
library=$(realpath "$2")
mode=$3
files=${4:-ch}
older_backups=${5:-}
pattern='*.?'

work=$(mktemp -d)
trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/prog" "$work/orig" "$work/clean"
cp "$program" "$work/prog/incwrap"
# The same support files here and beside the program, where the program
# looks when one here does not open; no $DATE or $TIME, so that every run
# writes the same text whatever the clock says.
printf 'unistd.h : io.h\nstrings.h : string.h\nsys/time.h : time.h\n' > "$work/prog/XLATEHDR.TXT"
printf '#ifdef __MSDOS__\n#include <$MSDOSNAME>\n#else\n#include <$UNIXNAME>\n#endif\n' > "$work/prog/WRAPPER.TXT"
inputs=(one.c three.c two.c two.h)
if [ "$files" = c ]; then
  inputs=(one.c three.c two.c)
  pattern='*.c'
fi

# one.c: CR LF lines, long enough for several writes; two.c: LF lines, an
# include among its last lines; three.c: nothing to convert; two.h: an
# include, but two.c's backup takes two.bak first, so it stays as it is. The
# support files and notes.txt are the user's too.
make_fixture() {
  local dir=$1 i
  {
    printf '/* one.c */\r\n#include <unistd.h>\r\n#include <strings.h>\t/* bzero */\r\n'
    for i in $(seq 1 900); do printf 'int value_%d = %d;\r\n' "$i" "$i"; done
    printf '#include <sys/time.h>\r\nint last;\r\n'
  } > "$dir/one.c"
  printf '#include <stdio.h>\nint two;\n#include <unistd.h>\n' > "$dir/two.c"
  printf 'int three;\n' > "$dir/three.c"
  [ "$files" = c ] || printf '#include <unistd.h>\n' > "$dir/two.h"
  printf 'keep me\n' > "$dir/notes.txt"
  if [ "$older_backups" = bak ]; then
    cp "$dir/one.c" "$dir/one.bak"
    cp "$dir/two.c" "$dir/two.bak"
  fi
  cp "$work/prog/XLATEHDR.TXT" "$work/prog/WRAPPER.TXT" "$dir/"
}
make_fixture "$work/orig"
# Whether this file system makes hard links, and so installs without a gap.
hard_links=0
ln "$work/orig/notes.txt" "$work/link-probe" 2>/dev/null && hard_links=1
rm -f "$work/link-probe"

# Runs the program in $work/run; sets status and leaves the console in
# $work/console. Extra arguments are environment settings.
run_program() {
  # The shell's own word on a killed child is noise here.
  { (cd "$work/run" && exec env "$@" "$work/prog/incwrap" "$pattern" < /dev/null > "$work/console" 2>&1); } 2> /dev/null
  status=$?
}

fresh_run_dir() {
  chmod -R u+rwX "$work/run" 2>/dev/null
  rm -rf "$work/run"
  mkdir "$work/run"
  cp -a "$work/orig/." "$work/run/"
}

failures=0
fail() {
  echo "$mode N=$n: $*"
  echo "--- console:"
  cat -A "$work/console" | tail -5
  echo "--- files: $(ls -A "$work/run" | tr '\n' ' ')"
  failures=$((failures + 1))
}

same() { [ -f "$1" ] && [ ! -L "$1" ] && cmp -s "$1" "$2"; }

# The untouched run gives the converted texts.
n=0
fresh_run_dir
run_program
clean_status=0
[ "$files" = c ] || clean_status=3
[ "$status" = "$clean_status" ] || { echo "untouched run ended with status $status"; cat "$work/console"; exit 1; }
cp -a "$work/run/." "$work/clean/"
for f in one.c two.c; do
  cmp -s "$work/clean/$f" "$work/orig/$f" && { echo "fixture: $f should convert"; exit 1; }
done
if [ "$files" != c ]; then
  cmp -s "$work/clean/two.h" "$work/orig/two.h" || { echo "fixture: two.h should stay as it is"; exit 1; }
fi

# Whether the untouched run converts the input.
converted() { ! cmp -s "$work/clean/$1" "$work/orig/$1"; }

# Checks that hold after any run: originals kept, nothing else touched.
# With "killed": right after a kill, which may leave the hidden file that
# swaps out an older backup; the next run removes it.
check_files() {
  local f base name hidden=
  [ "${1:-}" = killed ] && hidden=.incwrap.*
  for f in "${inputs[@]}"; do
    base=${f%.*}
    same "$work/run/$f" "$work/orig/$f" || same "$work/run/$base.bak" "$work/orig/$f" ||
      fail "the original of $f is neither at $f nor at $base.bak"
  done
  for name in notes.txt XLATEHDR.TXT WRAPPER.TXT; do
    same "$work/run/$name" "$work/orig/$name" || fail "$name changed"
  done
  for name in $(ls -A "$work/run"); do
    case " ${inputs[*]} notes.txt XLATEHDR.TXT WRAPPER.TXT one.bak two.bak three.bak one.cnv two.cnv three.cnv " in
      *" $name "*) ;;
      *) [ -n "$hidden" ] && [[ $name == $hidden ]] || fail "unexpected file $name" ;;
    esac
  done
}

# Every input as the untouched run left it.
check_converted() {
  local f base
  for f in "${inputs[@]}"; do
    base=${f%.*}
    same "$work/run/$f" "$work/clean/$f" || fail "$f is not as an untouched run leaves it"
    if converted "$f"; then
      same "$work/run/$base.bak" "$work/orig/$f" || fail "$base.bak does not hold the original of $f"
    fi
  done
}

# After a kill and a second run: converted, or caught between the renames.
check_finished() {
  local f base
  for f in "${inputs[@]}"; do
    base=${f%.*}
    if [ "$hard_links" = 0 ] && [ ! -e "$work/run/$f" ] && same "$work/run/$base.bak" "$work/orig/$f" && same "$work/run/$base.cnv" "$work/clean/$f"; then
      continue
    fi
    same "$work/run/$f" "$work/clean/$f" || fail "$f is neither converted nor left between the renames"
    if converted "$f"; then
      same "$work/run/$base.bak" "$work/orig/$f" || fail "$base.bak does not hold the original of $f"
    fi
  done
}

fatal_named() {
  tail -n 1 "$work/console" | grep -qE 'Error - (Out of disk space\.|Cannot find file\(s\) |Cannot (read|open) input file |Cannot open output file |Cannot rename |Cannot remove |Cannot (read|open) conversion differences file |Cannot (read|open) wrapper text file )'
}

runs=0
for ((n = 1; ; n++)); do
  fresh_run_dir
  rm -f "$work/fired"
  run_program LD_PRELOAD="$library" INCWRAP_FAULT_AT="$n" INCWRAP_FAULT="$mode" INCWRAP_FAULT_LOG="$work/fired"
  runs=$((runs + 1))
  if [ ! -f "$work/fired" ]; then
    if [ "$n" = 1 ]; then
      echo "fault.$mode: skipped: the preloaded library did not see the program's file calls"
      exit 77
    fi
    # The run went through untouched: it must be the untouched run's result.
    [ "$status" = "$clean_status" ] || fail "run without a fault ended with status $status"
    check_files
    check_converted
    break
  fi
  if [ "$mode" = KILL ]; then check_files killed; else check_files; fi
  if [ "$mode" = KILL ]; then
    [ "$status" = 137 ] || fail "expected the kill (status 137), got status $status"
    if [ "$hard_links" = 1 ]; then
      for f in "${inputs[@]}"; do
        same "$work/run/$f" "$work/orig/$f" || same "$work/run/$f" "$work/clean/$f" ||
          fail "after the kill the path of $f holds neither its original nor its converted text"
      done
    fi
    run_program
    [ "$status" = 0 ] || [ "$status" = 3 ] || fail "the second run after the kill ended with status $status"
    grep -q 'Error - ' "$work/console" && fail "the second run after the kill met a fatal error"
    check_files
    check_finished
  elif [ "$status" = 1 ]; then
    fatal_named || fail "status 1 without a fatal error naming the failure ($(cat "$work/fired"))"
  elif [ "$status" = "$clean_status" ]; then
    grep -q 'Error - ' "$work/console" && fail "status $status after a fatal error"
    check_converted
  else
    fail "status $status ($(cat "$work/fired"))"
  fi
  if [ "$n" -gt 2000 ]; then
    echo "fault.$mode: no end after $n calls"
    exit 1
  fi
done
echo "fault.$mode: $runs runs, failing each of $((n - 1)) file calls in turn"
[ "$failures" = 0 ] && echo "fault.$mode: ok"
[ "$failures" = 0 ]
