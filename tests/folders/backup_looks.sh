#!/usr/bin/env bash
# Which backup names a run looks at, traced with strace. A run lists each
# folder it enters under the folder's lock; while it holds the lock that
# listing answers for the backup names it does not hold, so the decision
# before a file's work file is made asks nothing about NAME.bak or
# NAME.c.bak where neither is there. A name the listing holds is looked at
# as before. A list-only run takes no lock, but makes no entry either: the
# listing it takes on entering the folder answers the same.
#
#   backup_looks.sh PROGRAM
#
# Exits 77 (skipped) without strace.
set -u
. "$(dirname "$0")/traced.sh"
failed=0

# run ARGS...: the program over a fresh folder of a.c (no backup), b.c
# (beside b.bak, a copy of it), c.c (beside c.c.bak, another file's
# backup under the other naming) and d.c (no backup), all of which change;
# the calls that name a path, one a line, in $work/trace.
run() {
  rm -rf "$work/run"
  mkdir "$work/run"
  support_files "$work/run"
  for name in a b c d; do printf '#include <unistd.h>\nint %s;\n' "$name" > "$work/run/$name.c"; done
  cp "$work/run/b.c" "$work/run/b.bak"
  printf 'older\n' > "$work/run/c.c.bak"
  (cd "$work/run" && strace -f -qq -e trace=%file -o "$work/trace" "$program" "$@" > "$work/out")
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: incwrap $* ended with status $status" >&2
    cat "$work/out" >&2
    exit 1
  fi
}

# looks NAME: how often the status of NAME was asked before a link to it
# was made (all of them where no link was made).
looks() {
  awk -v name="\"$1\"" '
    index($0, "linkat(") && index($0, ", " name ", ") { exit }
    index($0, "stat") && index($0, name) { n++ }
    END { print n + 0 }' "$work/trace"
}

# expect WHAT NAME none|some: whether NAME was looked at before its link.
expect() {
  local got
  got=$(looks "$2")
  if { [ "$3" = none ] && [ "$got" -ne 0 ]; } || { [ "$3" = some ] && [ "$got" -eq 0 ]; }; then
    echo "FAIL: $1: $2 looked at $got times before its link, expected $3" >&2
    failed=1
  fi
}

run '*.c'
expect "no backup" a.bak none
expect "no backup under the other naming" a.c.bak none
expect "a backup listed" b.bak some
expect "a backup under the other naming listed" c.c.bak some
expect "no backup beside one under the other naming" c.bak none

# The folder is entered again for the second specification, its lock taken
# again: listed again.
run 'a.c' 'd.c'
expect "second specification, no backup" d.bak none
expect "second specification, no backup under the other naming" d.c.bak none

run -l '*.c'
expect "list-only, no backup" a.bak none
expect "list-only, no backup under the other naming" a.c.bak none
expect "list-only, a backup listed" b.bak some
expect "list-only, a backup under the other naming listed" c.c.bak some

# Entered again for the second specification: listed again.
run -l 'a.c' 'd.c'
expect "list-only, second specification, no backup" d.bak none

[ "$failed" -eq 0 ] && echo "backup looks: ok"
exit "$failed"
