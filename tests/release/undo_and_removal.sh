#!/usr/bin/env bash
# Undoing a run with -u, and the loops that the README and the manual page
# give for removing the backups, which are the same in both: over trees the
# program converted, with and without -b, -u gives back every original byte
# for byte (also where two files' names share a backup), and the removal
# leaves no backup; folders beginning with a dot are left alone.
#
#   undo_and_removal.sh PROGRAM README MANPAGE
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

titles=("# Remove the backups, in one folder:" "# Remove the backups, in a whole tree:")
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

# Undoes a converted copy with -u over the same specification; the run must
# end with status 0.
undo() {  # NAME WHERE [-b]
  local recurse=-r
  [ "$2" = folder ] && recurse=
  (cd "$work/$1" && "$program" -u $recurse ${3:-} '*.*') > "$work/$1.out" 2>&1
  local status=$?
  [ "$status" = 0 ] || fail "$1: -u ended with status $status:
$(cat "$work/$1.out")"
}

# Undoing, with and without -b, in one folder and in the tree: every
# original back byte for byte, with its times, and no backup left; the
# backups two.c and two.h, and prog and prog.c, share are told apart by
# proof. -u finds a backup under either naming, whichever the run used.
for naming in -b ""; do
  for where in folder tree; do
    name="undo${naming}_$where"
    convert "$name" "$where" $naming
    undo "$name" "$where"
    [ -z "$(differs "$name")" ] || fail "$name: not every original back:
$(differs "$name")
$(cat "$work/$name.out")"
    [ "$(stat -c %Y "$work/$name/foo.c")" = "$(stat -c %Y "$work/original/foo.c")" ] ||
      fail "$name: foo.c did not get back its original time"
  done
done
# A second -u finds nothing more to do and changes nothing.
undo undo-b_tree tree
[ -z "$(differs undo-b_tree)" ] || fail "a second -u changed a file"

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
echo "-u undid every run, and every removal loop does what the README and the manual page say"
