#!/usr/bin/env bash
# The README of the Windows zip holds, run as a user runs it: the zip is
# unpacked, and cmd (wine's) runs the commands the README shows, as it shows
# them, from batch files, so that cmd alone hands the command line to the
# program.
# - In the example's folder, every command after the prompt, in the README's
#   order: its report is the one the README shows below it, byte for byte,
#   with status 0. The Quick start's conversion: the backup is the example
#   as unpacked, the example holds the wraps. Undoing it with -u -l: no
#   file changes. With -u: the example as unpacked again, and no backup.
# - Quotes in cmd: single quotes reach the program and find nothing,
#   "Cannot find file(s) '*.C'" with status 1, double quotes are taken off.
# - Undoing on one's own sources: the README's "incwrap -u ..." lines, run
#   in their order with incwrap.exe's folder on the PATH, after a run with -r
#   over a folder and its subfolder: each with status 0; with -l no file
#   changes, without -r the folder's file is put back and the subfolder's
#   stays converted, with -r the subfolder's is put back too; no backup is
#   left.
#
set -u
zip=$(realpath "$1")
launch=("$(dirname "$(realpath "$0")")/start.sh" cmd /c)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "quick start: $*"
  failed=1
}

python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/incwrap"
cp "$work/incwrap/example/termctl.c" "$work/unpacked.c"
readme="$work/incwrap/README.TXT"
example="$work/incwrap/example"

# Runs the batch file of these lines in FOLDER: its output.
run_batch_in() {
  local folder=$1
  shift
  printf '@echo off\r\n' > "$folder/run.bat"
  printf '%s\r\n' "$@" >> "$folder/run.bat"
  (cd "$folder" && "${launch[@]}" run.bat)
  rm -f "$folder/run.bat"
}
run_batch() { run_batch_in "$example" "$@"; }

# The report README.TXT shows below the prompt PROMPT and the command
# COMMAND: the indented lines that follow, up to the next prompt or the
# first line of text that is not indented, trailing blank lines aside;
# with CR LF line ends, as the program writes them.
shown_report() {
  tr -d '\r' < "$readme" | awk -v command="    $1$2" '
    $0 == command { inside = 1; next }
    inside && (/^[^ ]/ || /^    [A-Z]:\\/) { exit }
    inside { print }' | sed 's/^    //' | awk '{ lines[NR] = $0 } $0 != "" { last = NR }
    END { for (i = 1; i <= last; i++) print lines[i] }' | sed 's/$/\r/'
}

# Every command README.TXT shows after the prompt in the example's folder,
# in its order, run there: its report, byte for byte, and status 0; then
# what the command must have done to the files.
prompt='C:\incwrap\example>'
mapfile -t commands < <(tr -d '\r' < "$readme" | sed -n 's/^    C:\\incwrap\\example>//p')
[ "${#commands[@]}" -gt 0 ] || fail "README.TXT shows no command run in C:\\incwrap\\example"
converted=0
undone=0
for command in "${commands[@]}"; do
  shown_report "$prompt" "$command" > "$work/expected"
  cp "$example/termctl.c" "$work/before.c"
  run_batch "$command" 'echo status=%errorlevel%' > "$work/actual"
  if ! head -n -1 "$work/actual" | cmp -s - "$work/expected"; then
    fail "$command: the report differs from README.TXT's (- README, + run):"
    diff -u "$work/expected" <(head -n -1 "$work/actual")
  fi
  [ "$(tail -n 1 "$work/actual")" = $'status=0\r' ] || fail "$command: status: $(tail -n 1 "$work/actual")"
  case " $command " in
    *" -l "*)
      cmp -s "$example/termctl.c" "$work/before.c" || fail "$command changed termctl.c"
      ;;
    *" -u "*)
      undone=1
      cmp -s "$example/termctl.c" "$work/unpacked.c" || fail "$command did not put termctl.c back"
      [ ! -e "$example/termctl.bak" ] || fail "$command left termctl.bak"
      ;;
    *)
      converted=1
      cmp -s "$example/termctl.bak" "$work/unpacked.c" || fail "$command: termctl.bak is not the example as unpacked"
      grep -q '^#ifdef __MSDOS__' "$example/termctl.c" || fail "$command: termctl.c holds no wrap"
      ;;
  esac
done
[ "$converted" = 1 ] || fail "README.TXT converts nothing in C:\\incwrap\\example"
[ "$undone" = 1 ] || fail "README.TXT undoes nothing with -u in C:\\incwrap\\example"

# Quotes in cmd, as README.TXT says.
grep -q "ends with \"Cannot find file(s) '\*.C'\", status 1" <(tr -d '\r' < "$readme" | tr '\n' ' ' | tr -s ' ') ||
  fail "README.TXT no longer says what single quotes give in cmd"
run_batch "..\\incwrap -l '*.c'" 'echo status=%errorlevel%' | tr -d '\r' | tail -n 2 > "$work/single"
if ! grep -q " : Error - Cannot find file(s) '\*.C'$" "$work/single" || [ "$(tail -n 1 "$work/single")" != status=1 ]; then
  fail "single quotes in cmd: $(cat "$work/single")"
fi
run_batch '..\incwrap -l "termctl.c"' 'echo status=%errorlevel%' | tr -d '\r' > "$work/double"
if ! grep -q '^TERMCTL.C:$' "$work/double" || [ "$(tail -n 1 "$work/double")" != status=0 ]; then
  fail "double quotes in cmd: $(cat "$work/double")"
fi

# Undoing on one's own sources: the README's "incwrap -u" lines, in its
# order, over a folder and its subfolder converted with -r, incwrap.exe's
# folder on the PATH (wine shows the root as drive Z:).
tree="$work/sources"
mkdir -p "$tree/sub"
cp "$work/unpacked.c" "$tree/top.c"
cp "$work/unpacked.c" "$tree/sub/low.c"
path="Z:${work//\//\\}\\incwrap"
run_batch_in "$tree" "set PATH=$path;%PATH%" 'incwrap -r *.c > nul' 'echo status=%errorlevel%' > "$work/tree.out"
[ "$(tail -n 1 "$work/tree.out")" = $'status=0\r' ] || fail "incwrap -r *.c before undoing: $(cat "$work/tree.out")"
mapfile -t undos < <(tr -d '\r' < "$readme" | sed -n 's/^    \(incwrap -u .*\)$/\1/p')
[ "${#undos[@]}" -gt 0 ] || fail "README.TXT shows no incwrap -u line for one's own sources"
recursive=0
for undo in "${undos[@]}"; do
  cp "$tree/top.c" "$work/top.before"
  cp "$tree/sub/low.c" "$work/low.before"
  run_batch_in "$tree" "set PATH=$path;%PATH%" "$undo" 'echo status=%errorlevel%' > "$work/undo.out"
  [ "$(tail -n 1 "$work/undo.out")" = $'status=0\r' ] || { fail "$undo: status:"; cat "$work/undo.out"; }
  case " $undo " in
    *" -l "*)
      cmp -s "$tree/top.c" "$work/top.before" && cmp -s "$tree/sub/low.c" "$work/low.before" ||
        fail "$undo changed a file"
      ;;
    *" -r "*)
      recursive=1
      cmp -s "$tree/top.c" "$work/unpacked.c" && cmp -s "$tree/sub/low.c" "$work/unpacked.c" ||
        fail "$undo did not put both files back"
      ;;
    *)
      cmp -s "$tree/top.c" "$work/unpacked.c" || fail "$undo did not put top.c back"
      cmp -s "$tree/sub/low.c" "$work/low.before" || fail "$undo changed sub\\low.c"
      ;;
  esac
done
[ "$recursive" = 1 ] || fail "README.TXT shows no incwrap -u -r line"
left=$(cd "$tree" && find . -iname '*.bak')
[ -z "$left" ] || fail "backups left after the README's incwrap -u lines: $left"

[ "$failed" = 0 ] && echo "quick start: ok"
exit "$failed"
