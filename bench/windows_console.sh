#!/usr/bin/env bash
# Windows programs' reports to a console and to a file, side by side: a
# list-only run (-l, so every round finds the same tree) over FILES files of
# 200 lines under wine, each EXE in turn within every round, the order
# rotating from round to round. wine makes a console of a pseudo-terminal,
# so `script` gives the program one. Wall time, median of ROUNDS runs, and
# for each EXE after the first the median of its ratios to the first, taken
# round by round; in brackets the lowest and the highest of each, the spread
# that the machine's load gives.
#
#   tests/wine/session.sh build-windows/wineprefix \
#     bench/windows_console.sh build/bench/incwrap_corpus FILES ROUNDS NAME=EXE...
#
# Every EXE's report to the file must be the same bytes, its banner and the
# total line after the last file (which 1.0.0 does not print) aside; the
# script says so where it is not.
set -eu
corpus_tool=$(realpath "$1")
files=$2
rounds=$3
shift 3
names=()
exes=()
for named in "$@"; do
  names+=("${named%%=*}")
  exes+=("$(realpath "${named#*=}")")
done
wine=$(command -v wine || command -v wine64)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$corpus_tool" "$work/tree" --files "$files" --lines 200 > /dev/null
data="$(dirname "$0")/../data"
for i in "${!exes[@]}"; do
  # Each program in a folder of its own, with the default support files
  # beside it, where it looks for them.
  mkdir "$work/prog$i"
  cp "${exes[$i]}" "$work/prog$i/incwrap.exe"
  cp "$data/XLATEHDR.TXT" "$data/WRAPPER.TXT" "$work/prog$i/"
done
cd "$work/tree"

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
to_console() { script -qec "$wine ../prog$1/incwrap.exe '*.c' -l" /dev/null > "$work/console$1.out"; }
to_file() { "$wine" "../prog$1/incwrap.exe" '*.c' -l > "$work/file$1.out"; }
# "MEDIAN [LOWEST-HIGHEST]" of the numbers read, with FORMAT for each.
spread() { sort -n | awk -v f="$1" '{ t[NR] = $1 } END { printf f " [" f "-" f "]", t[int((NR + 1) / 2)], t[1], t[NR] }'; }

count=${#exes[@]}
for target in console file; do
  for round in $(seq "$rounds"); do
    for k in $(seq 0 $((count - 1))); do
      i=$(((k + round) % count))
      echo "$(seconds "to_$target" "$i")" >> "$work/$target$i.times"
    done
  done
done

report_bytes=$(wc -c < "$work/file0.out")
printf '%d files of 200 lines, -l, under wine; median [lowest-highest] of %d rounds, each program in turn\n\n' "$files" "$rounds"
printf '| program | console | file | console / %s | file / %s |\n|---|---|---|---|---|\n' "${names[0]}" "${names[0]}"
for i in $(seq 0 $((count - 1))); do
  ratios=()
  for target in console file; do
    ratios+=("$(paste "$work/${target}$i.times" "$work/${target}0.times" | awk '{ print $1 / $2 }' | spread %.2f)")
  done
  printf '| %s | %s s | %s s | %s | %s |\n' "${names[$i]}" "$(spread %.2f < "$work/console$i.times")" \
    "$(spread %.2f < "$work/file$i.times")" "${ratios[0]}" "${ratios[1]}"
  if ! cmp -s <(sed '1d; /^Total: /d; /^\r$/d' "$work/file$i.out") <(sed '1d; /^Total: /d; /^\r$/d' "$work/file0.out"); then
    echo "(the report of ${names[$i]} differs from that of ${names[0]} past the banner and the total)"
  fi
done
printf '\nThe report: %d bytes.\n' "$report_bytes"
