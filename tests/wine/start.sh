#!/usr/bin/env bash
# Runs a Windows program through wine, as ctest and the end-to-end runner
# start every test program of the Windows build.
#
#   tests/wine/start.sh PROGRAM ARGS...
#
# Now and then wine's start-up fails: the run ends at once with no output at
# all, before the program has done anything. Such a run, and only such a run,
# is made once more. Every program run here writes something (the test
# programs their reports, incwrap its banner), so a run that fails with
# output, or takes its time, is the program's own and counts as it is.
set -u
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2; do
  started=$(date +%s)
  "$wine" "$@" > "$out" 2> "$err"
  status=$?
  if [ "$status" = 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ $(($(date +%s) - started)) -gt 2 ]; then break; fi
  echo "start.sh: $1 ended at once with status $status and no output, a failed start of wine: run once more" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
