#!/usr/bin/env bash
# Runs one end-to-end case of incwrap and compares everything it leaves.
#
#   run_case.sh PROGRAM CASEDIR          compare with the expected results
#   ACCEPT=1 run_case.sh PROGRAM CASEDIR write the actual results as expected
#
# Settings from the environment:
#   INCWRAP_HOST      the host PROGRAM was built for: linux (default) or
#                     windows
#   INCWRAP_LAUNCHER  words put before PROGRAM to run it, such as "wine"
#                     (default: none)
#
# A case folder holds:
#   why      one line saying why the case exists: what it shows and, where
#            it guards a fixed fault, which one
#   args     the arguments, one to a line; @RUNDIR@ stands for the working
#            directory as the host writes it (optional)
#   only_on  the one host the case can hold on, on its first line, and why
#            on the lines after; elsewhere the case is skipped (optional)
#   before/  the working directory before the run (optional)
#   prog/    files beside the program, such as support files (optional)
#   with_defaults  present: the default support files that the build puts
#            beside PROGRAM are put beside the copy too (optional)
#   setup    shell text sourced in the working directory right before the
#            program starts: modes, links, limits; "${prog[@]}" runs the
#            program; `skip REASON` skips the case (status 77) where what it
#            needs cannot be set up here, saying why (optional)
#   teardown shell text sourced in the working directory right after the
#            program ends, before anything is compared: to undo a mount made
#            by setup (optional)
#   unprivileged  present: the program runs as a user that file permissions
#            bind; as root that is nobody (uid 65534), given the working
#            directory, and the case is skipped (status 77) where it cannot
#            be run that way (optional)
#   clock    the local time of the run for faketime (default below)
#   stdout   the expected console output; @VERSION@ stands for the version
#            the program names (project() in CMakeLists.txt), so that a
#            release changes no case; @PROG@ stands for the program's own
#            upper-cased path, @PROGDIR@ for its upper-cased folder,
#            followed by the host's separator where "@PROGDIR@/" is written,
#            @RUNDIR@ for the upper-cased working directory
#   stderr   the expected standard error, written as stdout is (optional;
#            where absent, standard error is passed on, not compared)
#   status   the expected exit status
#   after/   the working directory afterwards, byte for byte (absent: empty)
#   check    shell text run in the working directory afterwards; it must
#            succeed (optional). `to_host_console < FILE` gives the console
#            text of an expected file as this host prints it, the version
#            filled in.
#
# The console of Windows is a text stream: its lines end in CR LF, and the
# banner names Windows. Expected console text is written as on Linux and
# mapped to that; stdout.windows, status.windows and after.windows/, where
# present, are the expected results on Windows as they are, unmapped.
#
# Exit status: 0 when the case holds, 1 when not, 77 when it was skipped.
set -u
# shellcheck source=../support/fixedclock.sh
. "$(dirname "$0")/../support/fixedclock.sh"
program=$(realpath "$1")
case_dir=$(realpath "$2")
name=$(basename "$case_dir")
host=${INCWRAP_HOST:-linux}
read -r -a launcher <<< "${INCWRAP_LAUNCHER:-}"

if [ ! -s "$case_dir/why" ] || [ "$(wc -l < "$case_dir/why")" != 1 ]; then
  echo "$name: the case has no one-line why file saying why it exists" >&2
  exit 1
fi

if [ -f "$case_dir/only_on" ]; then
  only_on=$(head -n 1 "$case_dir/only_on")
  if [ "$only_on" != "$host" ]; then
    echo "$name: skipped on $host, holds on $only_on only: $(tail -n +2 "$case_dir/only_on" | tr '\n' ' ')"
    exit 77
  fi
fi

# Where the host's expected result differs from the common one.
expected() {
  if [ -e "$case_dir/$1.$host" ]; then echo "$case_dir/$1.$host"; else echo "$case_dir/$1"; fi
}

version=$(sed -n 's/^project(incwrap VERSION \([^ ]*\) .*/\1/p' "$(dirname "$(realpath "$0")")/../../CMakeLists.txt")
if [ -z "$version" ]; then
  echo "$name: cannot tell the program's version from CMakeLists.txt" >&2
  exit 1
fi

# Expected console text with the version filled in.
with_version() {
  VERSION=$version perl -pe 's/\bincwrap \@VERSION\@/incwrap $ENV{VERSION}/g'
}

# Console text written as on Linux, as this host prints it.
to_host_console() {
  if [ "$host" = windows ]; then
    with_version | perl -pe 's/^(ZAzevuru .* for )Linux(, by )/$1Windows$2/; s/\n/\r\n/'
  else
    with_version
  fi
}
export -f with_version to_host_console
export host version

# A path as the program sees it on this host: wine shows the file system's
# root as drive Z:.
host_path() {
  if [ "$host" = windows ]; then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi
}
separator=/
[ "$host" = windows ] && separator='\'

work=$(mktemp -d)
trap 'chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/run" "$work/prog" "$work/empty"
program_name=$(basename "$program")
cp "$program" "$work/prog/$program_name"
prog=("${launcher[@]}" "$work/prog/$program_name")
[ -d "$case_dir/prog" ] && cp -a "$case_dir/prog/." "$work/prog/"
if [ -f "$case_dir/with_defaults" ]; then
  cp "$(dirname "$program")/XLATEHDR.TXT" "$(dirname "$program")/WRAPPER.TXT" "$work/prog/"
fi
[ -d "$case_dir/before" ] && cp -a "$case_dir/before/." "$work/run/"

# Under the sanitizer build a report must end the program with a status of
# its own (checked below); ASan's allocator deadlocks with libfaketime unless
# it keeps its memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-exitcode=86:allocator_release_to_os_interval_ms=-1:verify_asan_link_order=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:exitcode=86:print_stacktrace=1}"

# ASan reserves terabytes of address space: a case that limits virtual
# memory cannot run under it, and is skipped there (status 77).
if [ -f "$case_dir/setup" ] && grep -q 'ulimit -v' "$case_dir/setup" && grep -qa __asan_init "$program"; then
  echo "$name: skipped: it limits virtual memory, which the sanitizer build cannot run under"
  exit 77
fi

# As root, the user who runs the program must reach its copy and own the
# working directory; setpriv drops every privilege.
as_user=()
if [ -f "$case_dir/unprivileged" ] && [ "$host" != linux ]; then
  echo "$name: skipped on $host: it runs the program as another Linux user, whom file permissions bind"
  exit 77
fi
if [ -f "$case_dir/unprivileged" ] && [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod a+x "$work" && chmod a+rx "$work/prog"
  if ! "${as_user[@]}" test -x "$work/prog/$program_name" 2>/dev/null; then
    echo "$name: skipped: cannot run the program as an unprivileged user here"
    exit 77
  fi
fi

run_dir=$(host_path "$work/run")
args=()
[ -s "$case_dir/args" ] && mapfile -t args < "$case_dir/args"
args=("${args[@]//@RUNDIR@/$run_dir}")
clock=$(cat "$case_dir/clock" 2>/dev/null || echo '1992-03-07 13:45:00')

# What setup cannot set up here: the reason, and the case ends unrun.
skip() {
  printf '%s\n' "$*" > "$work/skipped"
  exit 77
}
(
  cd "$work/run" || exit 99
  if [ -f "$case_dir/setup" ]; then . "$case_dir/setup"; fi
  if [ "${#as_user[@]}" -gt 0 ]; then chown -R -h 65534:65534 . || exit 99; fi
  # setpriv and faketime keep this process's ID through their exec.
  forget_faketime_leftovers "$BASHPID"
  TZ=UTC0 exec "${as_user[@]}" faketime "$clock" "${prog[@]}" "${args[@]}" < /dev/null
) > "$work/stdout.raw" 2> "$work/stderr.of_run"
status=$?
if [ -f "$case_dir/teardown" ]; then (cd "$work/run" && . "$case_dir/teardown"); fi
if [ -f "$work/skipped" ]; then
  echo "$name: skipped: $(cat "$work/skipped")"
  exit 77
fi

upper() { printf '%s' "$1" | tr 'a-z' 'A-Z'; }
# The run's own paths as the expected texts write them.
placeholders() {
  PROG=$(upper "$(host_path "$work/prog/$program_name")") PROGDIR=$(upper "$(host_path "$work/prog")") \
    SEP=$separator RUNDIR=$(upper "$run_dir") perl -0777 -pe '
      s/\Q$ENV{PROG}\E\b/\@PROG\@/g;
      s/\Q$ENV{PROGDIR}$ENV{SEP}\E/\@PROGDIR\@\//g;
      s/\Q$ENV{PROGDIR}\E/\@PROGDIR\@/g;
      s/\Q$ENV{RUNDIR}\E/\@RUNDIR\@/g'
}
placeholders < "$work/stdout.raw" > "$work/stdout"
placeholders < "$work/stderr.of_run" > "$work/stderr.actual"
expected_stderr=$(expected stderr)
[ -f "$expected_stderr" ] || cat "$work/stderr.of_run" >&2

# On Linux the common results are written, elsewhere the host's own.
if [ "${ACCEPT:-}" = 1 ]; then
  suffix=
  [ "$host" = linux ] || suffix=.$host
  VERSION=$version perl -pe 's/\bincwrap \Q$ENV{VERSION}\E\b/incwrap \@VERSION\@/g' "$work/stdout" \
    > "$case_dir/stdout$suffix"
  echo "$status" > "$case_dir/status$suffix"
  if [ -f "$expected_stderr" ]; then
    VERSION=$version perl -pe 's/\bincwrap \Q$ENV{VERSION}\E\b/incwrap \@VERSION\@/g' "$work/stderr.actual" \
      > "$case_dir/stderr$suffix"
  fi
  rm -rf "$case_dir/after$suffix"
  if [ -n "$(ls -A "$work/run")" ]; then
    mkdir "$case_dir/after$suffix"
    cp -a "$work/run/." "$case_dir/after$suffix/"
  fi
  echo "$name: accepted (status $status)"
  exit 0
fi

failed=0
# The sanitizer build ends with this status on a report (see the Makefile):
# a failure whatever status the case expects.
if [ "$status" = 86 ]; then
  echo "$name: sanitizer report (exit status 86), see above"
  failed=1
fi
# STREAM ACTUAL WHAT: the expected text of a stream (stdout or stderr,
# written as on Linux, or as this host prints it where the case has a
# file of the host's own) against what the run wrote.
compare_stream() {
  local stream=$1 actual=$2 what=$3
  local expected_file
  expected_file=$(expected "$stream")
  if [ "$expected_file" = "$case_dir/$stream" ]; then
    to_host_console < "$expected_file" > "$actual.expected"
  else
    with_version < "$expected_file" > "$actual.expected"
  fi
  if ! cmp -s "$actual.expected" "$actual"; then
    echo "$name: $what differs (- expected, + actual):"
    diff -u --text "$actual.expected" "$actual" | cat -A | head -60
    failed=1
  fi
}
compare_stream stdout "$work/stdout" "console output"
if [ -f "$expected_stderr" ]; then compare_stream stderr "$work/stderr.actual" "standard error"; fi
expected_status=$(cat "$(expected status)")
if [ "$status" != "$expected_status" ]; then
  echo "$name: exit status $status, expected $expected_status"
  failed=1
fi
expected_after=$(expected after)
[ -d "$expected_after" ] || expected_after="$work/empty"
if ! diff -r --no-dereference -q "$expected_after" "$work/run" > "$work/files.diff" 2>&1; then
  echo "$name: files afterwards differ:"
  cat "$work/files.diff"
  diff -r --no-dereference -u --text "$expected_after" "$work/run" | cat -A | head -60
  failed=1
fi
if [ -f "$case_dir/check" ] && ! (cd "$work/run" && bash "$case_dir/check"); then
  echo "$name: check failed"
  failed=1
fi
[ "$failed" = 0 ] && echo "$name: ok"
exit "$failed"
