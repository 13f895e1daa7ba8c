#!/usr/bin/env bash
# The README of the Windows zip holds, run as a user runs it: the zip is
# unpacked, and cmd (wine's) runs the commands the README shows, as it shows
# them, from batch files, so that cmd alone hands the command line to the
# program.
# - The Quick start: "cd example", then the command after the prompt; its
#   report is the one the README shows, byte for byte, with status 0; the
#   backup is the example as unpacked, the example holds the wraps.
# - Quotes in cmd: single quotes reach the program and find nothing,
#   "Cannot find file(s) '*.C'" with status 1, double quotes are taken off.
# - Undoing: the README's cmd loop for a run without -b puts the backup
#   back, the example as unpacked again, and no backup is left.
#
#   tests/wine/quick_start.sh ZIP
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

# The Quick start's command, after the prompt in the example's folder, and
# the report below it: the indented lines that follow, up to the first
# line of text that is not indented.
command=$(tr -d '\r' < "$readme" | sed -n 's/^    C:\\incwrap\\example>//p' | head -n 1)
[ -n "$command" ] || fail "README.TXT shows no command run in C:\\incwrap\\example"
tr -d '\r' < "$readme" | awk -v command="    C:\\incwrap\\example>$command" '
  $0 == command { inside = 1; next }
  inside && /^[^ ]/ { exit }
  inside { print }' | sed 's/^    //' | awk '{ lines[NR] = $0 } $0 != "" { last = NR }
  END { for (i = 1; i <= last; i++) print lines[i] }' | sed 's/$/\r/' > "$work/expected"

# Runs the batch file of these lines in the example's folder: its output.
run_batch() {
  printf '@echo off\r\n' > "$work/incwrap/example/run.bat"
  printf '%s\r\n' "$@" >> "$work/incwrap/example/run.bat"
  (cd "$work/incwrap/example" && "${launch[@]}" run.bat)
  rm -f "$work/incwrap/example/run.bat"
}

run_batch "$command" 'echo status=%errorlevel%' > "$work/actual"
if ! head -n -1 "$work/actual" | cmp -s - "$work/expected"; then
  fail "the report differs from README.TXT's (- README, + run):"
  diff -u "$work/expected" <(head -n -1 "$work/actual")
fi
[ "$(tail -n 1 "$work/actual")" = $'status=0\r' ] || fail "status: $(tail -n 1 "$work/actual")"
cmp -s "$work/incwrap/example/termctl.bak" "$work/unpacked.c" || fail "termctl.bak is not the example as unpacked"
grep -q '^#ifdef __MSDOS__' "$work/incwrap/example/termctl.c" || fail "termctl.c holds no wrap"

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

# Undoing the run with the README's loop for a run without -b.
loop=$(tr -d '\r' < "$readme" | sed -n 's/^    \(for %f in (\*\.bak) do .*"%~nf\.c"\)$/\1/p')
[ -n "$loop" ] || fail "README.TXT shows no loop that undoes a run without -b"
run_batch "$(printf %s "$loop" | sed "s/%/%%/g")" > /dev/null
cmp -s "$work/incwrap/example/termctl.c" "$work/unpacked.c" || fail "the loop did not put termctl.c back"
[ ! -e "$work/incwrap/example/termctl.bak" ] || fail "the loop left termctl.bak"

[ "$failed" = 0 ] && echo "quick start: ok"
exit "$failed"
