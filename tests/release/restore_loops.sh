#!/usr/bin/env bash
# The loops that the README and the manual page give for undoing a run and
# removing the backups are the same in both, and do what they say: run over
# trees the program converted, with and without -b, each undo loop gives back
# every original byte for byte (a backup shared by two files' name left, and
# named), and the removal leaves no backup; folders beginning with a dot are
# left alone.
#
#   restore_loops.sh PROGRAM README MANPAGE
set -u
program=$(realpath "$1")
readme=$2
page=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The README's code block that begins with the comment line TITLE.
from_readme() {
  TITLE=$1 perl -ne '
    if (!$in && $_ eq "    $ENV{TITLE}\n") { $in = 1 }
    if ($in) { last if /^\s*$/ || !/^    /; s/^    //; print }
  ' "$readme"
}
# The manual page's example that begins with TITLE, its escapes undone.
from_page() {
  TITLE=$1 perl -ne '
    my $line = $_;
    $line =~ s/\\-/-/g; $line =~ s/\\\(aq/\x27/g; $line =~ s/\\e/\\/g; $line =~ s/\\&//g;
    if (!$in && $line eq "$ENV{TITLE}\n") { $in = 1 }
    if ($in) { last if /^\.(EE|PP|RE)/; print $line }
  ' "$page"
}

titles=("# Undo a run made with -b, in one folder:" "# Undo a run made with -b, in a whole tree:"
  "# Undo a run made without -b, in one folder:" "# Undo a run made without -b, in a whole tree:"
  "# Remove the backups, in one folder:" "# Remove the backups, in a whole tree:")
declare -A loop
for title in "${titles[@]}"; do
  loop[$title]=$(from_readme "$title")
  [ "$(printf '%s\n' "${loop[$title]}" | wc -l)" -ge 2 ] || fail "no block '$title' in $readme"
  page_text=$(from_page "$title")
  [ "$page_text" = "${loop[$title]}" ] || fail "'$title' differs between $readme and $page:
$(diff <(printf '%s\n' "${loop[$title]}") <(printf '%s\n' "$page_text"))"
done
[ "$failures" = 0 ] || exit 1

include() { printf '/* %s */\n#include <unistd.h>\nint x;\n' "$1" > "$1"; }
# The originals: files converted, files without a change, a file without an
# extension, two files of one name, a program beside its source, a folder
# -r does not enter, and folders below.
mkdir -p "$work/original/sub/deeper" "$work/original/.git"
(
  cd "$work/original" || exit 1
  include foo.c && include NAME && include two.c && include two.h && printf 'int plain;\n' > plain.c
  include prog.c && printf '\177ELF' > prog && printf 'notes\n' > notes.txt
  include sub/x.c && include sub/deeper/y.h && include sub/deeper/z.c && printf 'int p;\n' > sub/p.c
  include .git/hidden.c && printf 'keep\n' > .git/hidden.bak
)

# Converts a copy of the originals: in one folder (FOLDER=top) or the tree.
convert() {  # NAME WHERE [-b]
  rm -rf "$work/$1"
  cp -a "$work/original" "$work/$1"
  local recurse=-r
  [ "$2" = folder ] && recurse=
  (cd "$work/$1" && "$program" $recurse ${3:-} '*.*' > ../"$1.log" 2>&1)
  [ "$(find "$work/$1" -name '*.bak' ! -path '*/.git/*' | wc -l)" -ge 3 ] || fail "$1: the run made no backups:
$(cat "$work/$1.log")"
}
# What differs from the originals, by name.
differs() { diff -rq "$work/original" "$work/$1" 2>&1 | sed "s|$work/||g" | sort; }

run_loop() {  # NAME TITLE
  (cd "$work/$1" && bash -c "${loop[$2]}") > "$work/$1.out" 2>&1
}

# Undoing, with -b: everything back, in one folder and in the tree.
convert b_folder folder -b
run_loop b_folder "# Undo a run made with -b, in one folder:"
# A file without an extension is left to the user.
expected=$(printf '%s\n' "Files original/NAME and b_folder/NAME differ" "Only in b_folder: NAME.bak")
[ "$(differs b_folder)" = "$expected" ] || fail "-b, one folder: not every original back:
$(differs b_folder)"
[ "$(differs b_folder | grep -c sub)" = 0 ] || fail "-b, one folder: a folder below was touched"

convert b_tree tree -b
run_loop b_tree "# Undo a run made with -b, in a whole tree:"
expected=$(printf '%s\n' "Files original/NAME and b_tree/NAME differ" "Only in b_tree: NAME.bak")
[ "$(differs b_tree)" = "$expected" ] || fail "-b, tree: not every original back:
$(differs b_tree)"

# Undoing, without -b: every backup back over the one file of its name; the
# backup that two.c and two.h, and the one prog and prog.c, share is left,
# and named.
for where in folder tree; do
  convert "plain_$where" "$where"
  if [ "$where" = folder ]; then title="# Undo a run made without -b, in one folder:"; else
    title="# Undo a run made without -b, in a whole tree:"; fi
  run_loop "plain_$where" "$title"
  expected=$(printf '%s\n' "Files original/prog.c and plain_$where/prog.c differ" \
    "Files original/two.c and plain_$where/two.c differ" "Only in plain_$where: prog.bak" \
    "Only in plain_$where: two.bak" | sort)
  [ "$(differs "plain_$where")" = "$expected" ] || fail "without -b, $where: not every original back:
$(differs "plain_$where")"
  for name in prog two; do
    grep -q "^restore by hand: \(\./\)\?$name\.bak " "$work/plain_$where.out" ||
      fail "without -b, $where: $name.bak not named: $(cat "$work/plain_$where.out")"
    cmp -s "$work/original/$name.c" "$work/plain_$where/$name.bak" || fail "without -b, $where: $name.bak changed"
  done
done

# The loop without -b undoes a -b run too.
convert b_by_plain tree -b
run_loop b_by_plain "# Undo a run made without -b, in a whole tree:"
[ -z "$(differs b_by_plain)" ] || fail "without -b over a -b tree: not every original back:
$(differs b_by_plain)"

# Removing the backups: none left but the one -r never made; nothing else
# changed.
for where in folder tree; do
  convert "remove_$where" "$where"
  cp -a "$work/remove_$where" "$work/remove_${where}_before"
  if [ "$where" = folder ]; then title="# Remove the backups, in one folder:"; else
    title="# Remove the backups, in a whole tree:"; fi
  run_loop "remove_$where" "$title"
  left=$(cd "$work/remove_$where" && find . -name '*.bak' | sort)
  if [ "$where" = folder ]; then
    [ "$left" = "./.git/hidden.bak" ] || fail "removal, one folder: backups left: $left"
  else
    [ "$left" = "./.git/hidden.bak" ] || fail "removal, tree: backups left: $left"
  fi
  [ -z "$(diff -rq "$work/remove_${where}_before" "$work/remove_$where" | grep -v '\.bak$')" ] ||
    fail "removal, $where: more than backups changed"
done

[ "$failures" = 0 ] || exit 1
echo "every undo and removal loop does what the README and the manual page say"
