#!/bin/sh
# Instructions per byte of incwrap and of the baseline program over ten of the
# benchmark's 100,000-line files (its seed and shares), counted by callgrind:
# repeatable where times are not, on a shared machine.
#
#   bench/callgrind.sh BUILD
#
# BUILD holds incwrap and bench/incwrap_{baseline,corpus} (`make bench` builds
# them). Needs valgrind and faketime; the corpus is kept in BUILD/bench/corpus.
set -eu
build=$(cd "$1" && pwd)
corpus=$build/bench/corpus/callgrind10x100000
if [ ! -d "$corpus" ]; then
  "$build/bench/incwrap_corpus" "$corpus" --files 10 --lines 100000 --seed 20261212 \
    --none 0.5 --listed 0.4 --nested 0.1 --wrapped 0.1 >/dev/null
fi
bytes=$(cat "$corpus"/*.c | wc -c)
work=$build/bench/callgrind
count() {
  rm -rf "$work"
  cp -a "$corpus" "$work"
  (cd "$work" && faketime '2026-12-12 12:00:00' valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
    2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
}
for tool in incwrap baseline; do
  if [ $tool = incwrap ]; then
    n=$(count "$build/incwrap" '*.c' -d=1)
  else
    n=$(count "$build/bench/incwrap_baseline" .)
  fi
  echo "$tool: $n instructions, $bytes bytes, $(awk "BEGIN { printf \"%.2f\", $n / $bytes }") per byte"
done
rm -rf "$work"
