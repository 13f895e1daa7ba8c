#!/usr/bin/env bash
# Runs a command, such as ctest over the Windows build, with one wine prefix
# and one wine server kept alive for all of it: each program started through
# wine then takes milliseconds instead of seconds.
#
#   tests/wine/session.sh PREFIX COMMAND...
#
# PREFIX is made on first use (some seconds). WINEPREFIX and WINEDEBUG=-all
# (no wine chatter in the compared output) are exported to COMMAND.
set -eu
mkdir -p "$1"
WINEPREFIX=$(realpath "$1")
shift
export WINEPREFIX WINEDEBUG=-all
# No installers for .NET or HTML support: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$wine" wineboot --init > /dev/null 2>&1 || true
  "$wineserver" -w
fi
# A prefix older than the installed wine would be updated by the first
# program run in it, under the test's faked clock, where wine's own services
# wait for a time that never comes.
echo disable > "$WINEPREFIX/.update-timestamp"

"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# The first program of a server starts wine's services: with the real clock,
# before any test fakes it.
"$wine" cmd.exe /c exit > /dev/null 2>&1 || true

"$@"
