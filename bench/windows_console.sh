#!/usr/bin/env bash
# The Windows program's report to a console against the same report to a
# file: a list-only run (-l, so every round finds the same tree) over FILES
# files of 200 lines under wine. wine makes a console of a pseudo-terminal,
# so `script` gives the program one. Wall time, median of ROUNDS runs.
#
#   tests/wine/session.sh build-windows/wineprefix \
#     bench/windows_console.sh build-windows/incwrap.exe build/bench/incwrap_corpus [FILES] [ROUNDS]
set -eu
exe=$(realpath "$1")
corpus_tool=$(realpath "$2")
files=${3:-200}
rounds=${4:-3}
wine=$(command -v wine || command -v wine64)

work=$(mktemp -d)
trap 'cp "$work"/*.out /tmp/ 2>/dev/null; rm -rf "$work"' EXIT
"$corpus_tool" "$work/tree" --files "$files" --lines 200 > /dev/null
cp "$(dirname "$0")/../data/XLATEHDR.TXT" "$(dirname "$0")/../data/WRAPPER.TXT" "$work/tree/"
cp "$exe" "$work/incwrap.exe"
cd "$work/tree"

median() { sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
to_console() { script -qec "$wine ../incwrap.exe '*.c' -l" /dev/null > "$work/console.out"; }
to_file() { "$wine" ../incwrap.exe '*.c' -l > "$work/file.out"; }

for target in console file; do
  for _ in $(seq "$rounds"); do seconds "to_$target"; done | median > "$work/$target.time"
done
printf '%d files, report of %d bytes: console %.2f s, file %.2f s (median of %d)\n' "$files" \
  "$(wc -c < "$work/file.out")" "$(cat "$work/console.time")" "$(cat "$work/file.time")" "$rounds"
