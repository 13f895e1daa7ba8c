#!/usr/bin/env bash
# The manual page must format without a single warning, as groff and man
# show it.
#
#   man_renders.sh MANPAGE
set -u
page=$1
status=0

warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "groff -man -Tutf8 -ww warns:"
  echo "$warnings"
  status=1
fi

if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "man --warnings -l warns:"
    echo "$warnings"
    status=1
  fi
fi

# An empty rendering would pass the checks above.
lines=$(LC_ALL=C.UTF-8 groff -man -Tutf8 "$page" 2>/dev/null | wc -l)
if [ "$lines" -lt 100 ]; then
  echo "the page renders to only $lines lines"
  status=1
fi
exit "$status"
