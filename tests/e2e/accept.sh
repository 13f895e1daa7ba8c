#!/usr/bin/env bash
# Writes the actual results of the named cases as their expected results.
# Review the change with git diff before committing it.
#   tests/e2e/accept.sh CASE...   (case names or folders; program: build/incwrap)
# For the Windows build, under wine, the results go to the case's *.windows:
#   PROGRAM=$PWD/build-windows/incwrap.exe INCWRAP_HOST=windows INCWRAP_LAUNCHER=wine \
#     tests/wine/session.sh build-windows/wineprefix tests/e2e/accept.sh CASE...
set -eu
here=$(dirname "$(realpath "$0")")
program=${PROGRAM:-$here/../../build/incwrap}
for c in "$@"; do
  [ -d "$c" ] || c="$here/cases/$c"
  ACCEPT=1 "$here/run_case.sh" "$program" "$c"
done
