#!/usr/bin/env bash
# How often a run opens folders, counted with strace: a folder is opened a
# few times in all (the search reads it, and proves it can be searched; its
# letter case is asked; it is entered, locked and looked at for what an
# unfinished run left), never once more for each of its files. Each count is
# the difference of two runs over trees that differ only in what is
# measured, so that the support files and start-up drop out.
#
#   opens.sh PROGRAM
#
# For a conversion (-r 'tree/*.c'), a list-only run (-l) and the tree typed
# in another letter case ('TREE/*.C'):
#   - twice the files in each folder: not one folder opened more;
#   - twice the folders, each one below the specification's folder: at most
#     six more opens for each folder added.
#
# Exits 77 (skipped) without strace.
set -u
. "$(dirname "$0")/traced.sh"
support_files "$work"

# make_tree DIR FOLDERS FILES: FOLDERS folders below DIR, each with FILES
# files that change.
make_tree() {
  local folder file
  for folder in $(seq 1 "$2"); do
    mkdir -p "$1/f$folder"
    for file in $(seq 1 "$3"); do
      printf '#include <stdio.h>\n#include <unistd.h>\nint v%d;\n' "$file" > "$1/f$folder/c$file.c"
    done
  done
}

# opens MODE FOLDERS FILES: the folders a run opens for reading.
opens() {
  local run=$work/run args
  rm -rf "$run"
  mkdir "$run"
  cp "$work/XLATEHDR.TXT" "$work/WRAPPER.TXT" "$run/"
  make_tree "$run/tree" "$2" "$3"
  case $1 in
    convert) args=(-r 'tree/*.c') ;;
    list) args=(-r -l 'tree/*.c') ;;
    mixcase) args=(-r 'TREE/*.C') ;;
  esac
  (cd "$run" && strace -f -qq -e trace=openat,open -o "$work/trace" "$program" "${args[@]}" > "$work/out")
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: $1 over $2 folders of $3 files ended with status $status" >&2
    cat "$work/out" >&2
    exit 1
  fi
  grep -c 'O_DIRECTORY' "$work/trace"
}

failed=0
for mode in convert list mixcase; do
  base=$(opens "$mode" 2 2) || exit 1
  more_files=$(opens "$mode" 2 4) || exit 1
  more_folders=$(opens "$mode" 4 2) || exit 1
  echo "$mode: $base folder opens for 2 folders of 2 files, $more_files with 4 files each, $more_folders for 4 folders"
  if [ "$more_files" -ne "$base" ]; then
    echo "FAIL: $mode: 4 more files opened $((more_files - base)) more folders" >&2
    failed=1
  fi
  if [ $((more_folders - base)) -gt 12 ]; then
    echo "FAIL: $mode: 2 more folders cost $((more_folders - base)) opens, more than six each" >&2
    failed=1
  fi
done
exit "$failed"
