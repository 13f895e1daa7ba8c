#!/usr/bin/env bash
# Replays every seed corpus, then runs each fuzz target for SECONDS seconds.
# Any finding (a crash, a sanitizer report, a failed invariant) fails.
#
#   fuzz/run.sh BUILD SECONDS [TARGET...]
#
# New inputs go to BUILD/fuzz-corpus/TARGET, findings to BUILD/fuzz-findings;
# the seeds in fuzz/corpus/TARGET are only read.
set -euo pipefail
build=$(realpath "$1")
seconds=$2
shift 2
source_dir=$(realpath "$(dirname "$0")")
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  # Every target the build makes: one for each NAME_fuzz.cc beside this script.
  for source in "$source_dir"/*_fuzz.cc; do
    name=$(basename "$source" _fuzz.cc)
    targets+=("$name")
  done
fi

mkdir -p "$build/fuzz-findings"
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  seeds="$source_dir/corpus/$target"
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  echo "== $target: replaying $(ls "$seeds" | wc -l) seeds"
  "$program" -runs=0 -artifact_prefix="$build/fuzz-findings/$target-" "$seeds" 2>&1 | tail -1
  if [ "$seconds" -gt 0 ]; then
    echo "== $target: fuzzing for $seconds s"
    "$program" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target-" \
      "$work" "$seeds" > "$build/fuzz-$target.log" 2>&1 || { tail -60 "$build/fuzz-$target.log"; exit 1; }
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$build/fuzz-$target.log" | tr '\n' ' '
    echo
  fi
done
echo "fuzz: every target passed"
