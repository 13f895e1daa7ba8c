#!/usr/bin/env bash
# For each right the real run would lack, runs the program once with -l and
# once without over the same files and checks that -l stops where the real
# run stops: the same console output line for line, but for the wording of
# the summary lines; the same fatal error and status 1; no file changed by
# -l; and nothing the failed installation made left behind by the real run
# (a backup of the file it stopped at, a second name of another user's
# file in a folder with the sticky bit among them). The runs are made as an unprivileged user (nobody, as root), whom file
# permissions bind; a case that cannot be set up here is skipped, saying why.
#
#   list_only_stops.sh PROGRAM
set -u
program=$(realpath "$1")
work=$(mktemp -d)
trap 'umount "$work"/*/*/dir/ro 2>/dev/null; chattr -i -a -R "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0
skipped=0
fail() { echo "FAIL: $case: $*"; failures=$((failures + 1)); }

as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  if ! "${as_user[@]}" true 2>/dev/null; then
    echo "skipped: cannot run the program as an unprivileged user here"
    exit 77
  fi
fi
cp "$program" "$work/incwrap"
chmod 755 "$work/incwrap"

include() { printf '/* %s */\r\n#include <unistd.h>\r\n' "$1" > "$1"; }
plain() { printf 'int %s;\r\n' "${1%%.*}" > "$1"; }
support() {
  printf 'unistd.h : io.h\r\n' > XLATEHDR.TXT
  printf '#ifdef __MSDOS__\r\n#include <$MSDOSNAME>\r\n#else\r\n#include <$UNIXNAME>\r\n#endif\r\n' > WRAPPER.TXT
}
# Files of the run's user.
mine() { [ "${#as_user[@]}" = 0 ] || chown -R 65534:65534 "$@"; }
# Another user's: root's, which binds the run only as nobody.
others() { [ "${#as_user[@]}" = 0 ] || chown 0:0 "$@"; }

# Builds the case's folder `dir`, the run's user's, in the current directory;
# `specs` are the specifications, `error` the fatal error the real run is
# expected to stop with, `unmade` the backup the real run must not leave.
# Fails where the case cannot be set up here.
fixture() {
  unmade=
  mkdir dir && cd dir && support || return 1
  case $1 in
    folder_not_writable)
      plain a.c && include b.c && include c.c && cd .. && mine dir && chmod 555 dir || return 1
      specs=('*.c') error='Cannot open output file B.cnv' ;;
    read_only_file_system)
      # Binds root too: a tmpfs mounted read-only once filled.
      include b.c && mkdir ro && mount -t tmpfs -o size=1m,mode=777 tmpfs ro 2>/dev/null || return 1
      (cd ro && support && include a.c) && cd .. && mine dir && mount -o remount,ro dir/ro || return 1
      specs=('b.c' 'ro/*.c') error='Cannot open output file RO/A.cnv' ;;
    sticky_input_of_another)
      # The folder takes files, but the input, another user's, can be
      # neither renamed nor linked (protected_hardlinks).
      [ "${#as_user[@]}" != 0 ] && [ "$(cat /proc/sys/fs/protected_hardlinks 2>/dev/null)" = 1 ] || return 1
      include a.c && include b.c && cd .. && mine dir && others dir dir/b.c && chmod 644 dir/b.c &&
        chmod 1777 dir || return 1
      specs=('*.c') error='Cannot rename B.C to B.bak' unmade=b.bak ;;
    sticky_input_writable)
      # Another user's input that the run may write: a second name of it can
      # be made, but the work file cannot replace it.
      [ "${#as_user[@]}" != 0 ] || return 1
      include a.c && cd .. && mine dir && others dir dir/a.c && chmod 666 dir/a.c && chmod 1777 dir || return 1
      specs=('*.c') error='Cannot rename A.cnv to A.C' unmade=a.bak ;;
    sticky_backup_of_another)
      # An older backup, another user's, cannot be swapped out (a copy of
      # the input, so one the run would replace).
      [ "${#as_user[@]}" != 0 ] || return 1
      include a.c && cp a.c a.bak && cd .. && mine dir && others dir dir/a.bak && chmod 1777 dir || return 1
      specs=('*.c') error='Cannot rename A.C to A.bak' ;;
    backup_is_a_folder)
      include a.c && mkdir a.bak && include b.c && cd .. && mine dir || return 1
      specs=('b.c' 'a.c') error='Cannot rename A.C to A.bak' ;;
    append_only_folder)
      # The folder takes new names but gives none up: a second name of the
      # input could be made, but the work file cannot replace it (nor go).
      include a.c && cd .. && mine dir && chattr +a dir 2>/dev/null || return 1
      specs=('*.c') error='Cannot rename A.cnv to A.C' unmade=a.bak ;;
    immutable_input)
      include a.c && include b.c && cd .. && mine dir && chattr +i dir/b.c 2>/dev/null || return 1
      specs=('*.c') error='Cannot rename B.C to B.bak' ;;
    # What stands at the work file's path and cannot go: a file of the
    # user's that is immutable or append-only, a folder, a work file left
    # in an append-only folder (where a failed run cannot remove it).
    immutable_work_file)
      include a.c && include b.c && plain b.cnv && cd .. && mine dir && chattr +i dir/b.cnv 2>/dev/null || return 1
      specs=('*.c') error='Cannot open output file B.cnv' ;;
    append_only_work_file)
      include a.c && plain a.cnv && cd .. && mine dir && chattr +a dir/a.cnv 2>/dev/null || return 1
      specs=('*.c') error='Cannot open output file A.cnv' ;;
    work_file_is_a_folder)
      include a.c && include b.c && mkdir b.cnv && cd .. && mine dir || return 1
      specs=('*.c') error='Cannot open output file B.cnv' ;;
    work_file_in_append_only_folder)
      include a.c && plain a.cnv && cd .. && mine dir && chattr +a dir 2>/dev/null || return 1
      specs=('*.c') error='Cannot open output file A.cnv' ;;
  esac
}

# The console output of a real run in the words of -l.
as_list_only() {
  perl -pe 's/^(\d+) change\(s\) made\.$/$1 suggested change(s)./; s/^No changes made\.$/No suggested changes./'
}

for case in folder_not_writable read_only_file_system sticky_input_of_another sticky_input_writable \
  sticky_backup_of_another backup_is_a_folder append_only_folder immutable_input immutable_work_file \
  append_only_work_file work_file_is_a_folder work_file_in_append_only_folder; do
  for run in list real; do
    mkdir -p "$work/$case/$run"
    if ! (cd "$work/$case/$run" && fixture "$case" && declare -p specs error unmade > ../settings); then
      echo "skipped: $case: cannot be set up here"
      skipped=$((skipped + 1))
      continue 2
    fi
  done
  . "$work/$case/settings"
  ls -laR "$work/$case/list/dir" > "$work/$case/list.before"
  (cd "$work/$case/list/dir" && "${as_user[@]}" "$work/incwrap" -l "${specs[@]}") > "$work/$case/list.out" 2>&1
  list_status=$?
  (cd "$work/$case/real/dir" && "${as_user[@]}" "$work/incwrap" "${specs[@]}") > "$work/$case/real.out" 2>&1
  real_status=$?

  [ "$real_status" = 1 ] || fail "the real run ended with status $real_status, not 1"
  grep -q ": Error - $error\$" "$work/$case/real.out" || fail "the real run did not stop with '$error':
$(cat "$work/$case/real.out")"
  [ "$list_status" = 1 ] || fail "-l ended with status $list_status, not 1"
  as_list_only < "$work/$case/real.out" > "$work/$case/real.as-list"
  diff -u "$work/$case/real.as-list" "$work/$case/list.out" || fail "-l did not stop where the real run did (above)"
  ls -laR "$work/$case/list/dir" | diff "$work/$case/list.before" - > /dev/null || fail "-l changed a file"
  [ -z "$unmade" ] || [ ! -e "$work/$case/real/dir/$unmade" ] || fail "the failed installation left $unmade behind"
done
[ "$failures" = 0 ] || exit 1
echo "-l stopped where the real run did in every case ($skipped skipped)"
