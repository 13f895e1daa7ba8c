#!/usr/bin/env bash
# For each rule that leaves a file unchanged, runs the program once with -l
# and once without over the same files and checks that -l predicts the real
# run: the same console output line for line, but for the wording of the
# summary and total lines; the same exit status; no file changed by -l; and,
# where the real run converts nothing, a folder the real run never wrote to
# (no work file made and removed).
#
#   list_only_predicts.sh PROGRAM
set -u
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $rule: $*"; failures=$((failures + 1)); }

include() { printf '/* %s */\r\n#include <unistd.h>\r\n' "$1" > "$1"; }
plain() { printf 'int %s;\r\n' "${1%%.*}" > "$1"; }
# An earlier run's result with a new include below its wrap.
wrapped() {
  printf '/* %s */\r\n#ifdef __MSDOS__\r\n#include <io.h>\r\n#else\r\n#include <unistd.h>\r\n#endif\r\n' "$1" > "$1"
  printf '#include <unistd.h>\r\n' >> "$1"
}

# An earlier run's wrap for iox.h, which the table has since corrected to
# io.h; cut: its line below the include edited away.
rewrapped() {
  printf '/* %s */\r\n#ifdef __MSDOS__\r\n#include <iox.h>\r\n#else\r\n#include <unistd.h>\r\n' "$1" > "$1"
  [ "${2:-}" = cut ] || printf '#endif\r\n' >> "$1"
  printf 'int x;\r\n' >> "$1"
}

# Each rule: the files, the specifications, and whether the real run writes
# to the folder (converts a file).
fixture() {
  keeps=yes  # the real run leaves a file unchanged, with status 3
  case $1 in
    own_work_file) include a.cnv; include b.c; specs=('*.cnv') writes=no ;;
    own_backup) include a.bak; specs=('*.bak') writes=no ;;
    work_file_listed) include foo.c; plain foo.cnv; specs=('*.c' '*.cnv') writes=no ;;
    backup_made_this_run) include foo.c; include foo.h; specs=('*.c' '*.h') writes=yes ;;
    shared_backup_whole_name) include foo.c; plain foo.c.bak; plain foo.c.orig; specs=(-b '*.c') writes=no ;;
    shared_backup) include foo.h; plain foo.c; plain foo.bak; specs=('*.h') writes=no ;;
    unfinished_conversion) include two.h; plain two.bak; plain two.cnv; specs=('*.h') writes=no ;;
    unfinished_beside_others) include one.c; include two.h; plain two.bak; plain two.cnv; specs=('*.c' '*.h') writes=yes ;;
    # A file that holds a wrap is converted in place beside the backup the
    # run would make from its twin: -l predicts the in-place conversion.
    wrap_after_predicted_backup) include foo.c; wrapped foo.h; specs=('*.c' '*.h') writes=yes keeps=no ;;
    sibling_holds_a_wrap) include foo.c; wrapped foo.h; plain foo.bak; specs=('*.c') writes=no ;;
    whose_backup_by_content)
      wrapped a.c; plain a.bak; plain a.1
      include b.c; cp b.c b.bak
      include c.c; plain c.bak
      wrapped d.c; plain d.c.bak
      specs=('*.c') writes=yes ;;
    # A name that fits, whose work file and backup names do not.
    work_name_too_long) include "$(printf 'n%.0s' {1..252}).c"; include z.c; specs=('*.c') writes=yes ;;
    # A corrected table: the earlier wrap is replaced, or left where its
    # lines below are not all there.
    rewrap_replaced) rewrapped a.c; specs=(-d=1 '*.c') writes=yes keeps=no ;;
    rewrap_whole_name) rewrapped a.c; include b.c; specs=(-b -d=1 '*.c') writes=yes keeps=no ;;
    rewrap_below_missing) rewrapped a.c cut; specs=(-d=1 '*.c') writes=no keeps=no ;;
    rewrap_beside_twin) include foo.c; rewrapped foo.h; specs=(-d=1 '*.c' '*.h') writes=yes keeps=no ;;
  esac
  printf 'unistd.h : io.h\r\n' > XLATEHDR.TXT
  printf '#ifdef __MSDOS__\r\n#include <$MSDOSNAME>\r\n#else\r\n#include <$UNIXNAME>\r\n#endif\r\n' > WRAPPER.TXT
}

# The console output of a real run in the words of -l.
as_list_only() {
  perl -pe 's/^(\d+) change\(s\) made\.$/$1 suggested change(s)./; s/^No changes made\.$/No suggested changes./;
            s/^(Total: \d+ file\(s\), \d+) converted with (\d+) change\(s\)/$1 with $2 suggested change(s)/'
}

for rule in own_work_file own_backup work_file_listed backup_made_this_run shared_backup shared_backup_whole_name \
  unfinished_conversion unfinished_beside_others wrap_after_predicted_backup sibling_holds_a_wrap \
  whose_backup_by_content work_name_too_long rewrap_replaced rewrap_whole_name rewrap_below_missing \
  rewrap_beside_twin; do
  mkdir -p "$work/$rule/fixture"
  (cd "$work/$rule/fixture" && fixture "$rule" && declare -p specs writes keeps > ../settings)
  . "$work/$rule/settings"
  touch -d '2001-02-03 04:05:06' "$work/$rule/fixture"
  cp -a "$work/$rule/fixture" "$work/$rule/list"
  cp -a "$work/$rule/fixture" "$work/$rule/real"
  (cd "$work/$rule/list" && "$program" -l "${specs[@]}") > "$work/$rule/list.out"
  list_status=$?
  (cd "$work/$rule/real" && "$program" "${specs[@]}") > "$work/$rule/real.out"
  real_status=$?

  if [ "$keeps" = yes ]; then
    grep -q 'left unchanged:' "$work/$rule/real.out" || fail "the real run left no file unchanged"
    [ "$real_status" = 3 ] || [ "$rule" = own_work_file ] || [ "$rule" = own_backup ] ||
      fail "the real run ended with status $real_status, not 3"
  fi
  [ "$list_status" = "$real_status" ] || fail "-l ended with status $list_status, the real run with $real_status"
  as_list_only < "$work/$rule/real.out" > "$work/$rule/real.as-list"
  diff -u "$work/$rule/list.out" "$work/$rule/real.as-list" || fail "-l did not predict the real run's report (above)"
  diff -r "$work/$rule/fixture" "$work/$rule/list" > /dev/null || fail "-l changed a file"
  [ "$(stat -c %Y "$work/$rule/list")" = "$(stat -c %Y "$work/$rule/fixture")" ] || fail "-l wrote to the folder"
  if [ "$writes" = no ]; then
    diff -r "$work/$rule/fixture" "$work/$rule/real" > /dev/null || fail "the real run changed a file"
    [ "$(stat -c %Y "$work/$rule/real")" = "$(stat -c %Y "$work/$rule/fixture")" ] ||
      fail "the real run wrote to the folder (a work file made and removed)"
  fi
done
# -u: for each outcome of undoing a file, -l predicts the real run the same
# way: the report but for the wording of the summary and total lines, the
# status, and no file changed by -l.
undo_fixture() {
  printf 'unistd.h : io.h\r\n' > XLATEHDR.TXT
  printf '#ifdef __MSDOS__\r\n#include <$MSDOSNAME>\r\n#else\r\n#include <$UNIXNAME>\r\n#endif\r\n' > WRAPPER.TXT
  case $1 in
    restored) include a.c; include b.h; plain c.c; "$program" a.c b.h > /dev/null ;;
    edited) include a.c; include b.c; "$program" '*.c' > /dev/null; plain x.c; cat x.c >> a.c; rm x.c ;;
    backup_gone) include a.c; include b.c; "$program" '*.c' > /dev/null; rm a.bak ;;
    shared_backup) include foo.c; include foo.h; "$program" foo.c > /dev/null; "$program" -b foo.h > /dev/null ;;
    # Two files that the one backup proves: only the first is restored.
    one_backup_for_two) include foo.c; "$program" foo.c > /dev/null; cp foo.c foo.h ;;
  esac
}
as_undo_list_only() {
  perl -pe 's/^(\d+) wrap\(s\) undone: restored from (.*)$/$1 wrap(s) to undo: would be restored from $2/;
            s/^(Total: \d+ file\(s\), \d+) restored,/$1 to restore,/'
}
for rule in restored edited backup_gone shared_backup one_backup_for_two; do
  mkdir -p "$work/undo_$rule/fixture"
  (cd "$work/undo_$rule/fixture" && undo_fixture "$rule")
  cp -a "$work/undo_$rule/fixture" "$work/undo_$rule/list"
  cp -a "$work/undo_$rule/fixture" "$work/undo_$rule/real"
  (cd "$work/undo_$rule/list" && "$program" -u -l '*.c' '*.h') > "$work/undo_$rule/list.out"
  list_status=$?
  (cd "$work/undo_$rule/real" && "$program" -u '*.c' '*.h') > "$work/undo_$rule/real.out"
  real_status=$?
  rule=undo_$rule
  [ "$list_status" = "$real_status" ] || fail "-l ended with status $list_status, the real run with $real_status"
  as_undo_list_only < "$work/$rule/real.out" > "$work/$rule/real.as-list"
  diff -u "$work/$rule/list.out" "$work/$rule/real.as-list" || fail "-l did not predict the real run's report (above)"
  diff -r "$work/$rule/fixture" "$work/$rule/list" > /dev/null || fail "-l changed a file"
done

[ "$failures" = 0 ] || exit 1
echo "-l predicted the real run for every rule"
