#!/usr/bin/env bash
# Runs on foldfs, a FUSE pass-through that finds names without regard to
# letter case as vfat or an ext4 casefold folder does; console, status and
# every file afterwards are compared.
#
#   run.sh PROGRAM FOLDFS shared_backup | distinct_inodes | lists_both
#       FOO.C and foo.h share one backup, FOO.bak being foo.bak, so the run
#       converts FOO.C and leaves foo.h as it is (status 3); also where the
#       file system gives each spelling an inode number of its own, and
#       where it lists each name in both letter cases.
#   run.sh PROGRAM FOLDFS non_ascii
#       É.h and é.c share one backup, which only the file system tells: the
#       second of them is left unchanged, the first one's backup kept.
#   run.sh PROGRAM FOLDFS no_links | no_exchange | no_noreplace
#       the same file system refusing hard links (as vfat does), or only
#       refusing to swap two names, or refusing hard links and renames that
#       must not replace (as some SMB shares do): bar.c, beside an older
#       bar.bak (a copy of it, so one it may replace), and baz.c, without
#       one, are installed all the same, their backups then holding their
#       originals and no other name left behind.
#
# Exits 77 (skipped), saying why, where no such file system can be mounted.
set -u
program=$(realpath "$1")
foldfs=${2:-}
scenario=${3:-shared_backup}
if [ -z "$foldfs" ] || [ ! -x "$foldfs" ]; then
  echo "casefold: skipped: foldfs was not built (libfuse3-dev and pkg-config are needed)"
  exit 77
fi
[ -c /dev/fuse ] || { echo "casefold: skipped: no /dev/fuse"; exit 77; }

work=$(mktemp -d)
mounted=
cleanup() {
  [ -n "$mounted" ] && { fusermount3 -u "$work/mnt" 2>/dev/null || umount "$work/mnt"; }
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/back" "$work/mnt" "$work/prog" "$work/expected"
cp "$program" "$work/prog/incwrap"
printf 'unistd.h : io.h\n' > "$work/prog/XLATEHDR.TXT"
printf '#ifdef __MSDOS__\n#include <$MSDOSNAME>\n#else\n#include <$UNIXNAME>\n#endif\n' > "$work/prog/WRAPPER.TXT"
settings=()
[ "$scenario" = no_links ] && settings=(FOLDFS_NO_LINKS=1 FOLDFS_NO_EXCHANGE=1)
[ "$scenario" = no_exchange ] && settings=(FOLDFS_NO_EXCHANGE=1)
[ "$scenario" = no_noreplace ] && settings=(FOLDFS_NO_LINKS=1 FOLDFS_NO_EXCHANGE=1 FOLDFS_NO_NOREPLACE=1)
[ "$scenario" = distinct_inodes ] && settings=(FOLDFS_DISTINCT_INODES=1)
[ "$scenario" = lists_both ] && settings=(FOLDFS_LIST_BOTH=1)
env "${settings[@]}" "$foldfs" "$work/back" "$work/mnt" -o auto_unmount 2> "$work/foldfs.err" &
for _ in $(seq 1 100); do mountpoint -q "$work/mnt" && break; sleep 0.05; done
if ! mountpoint -q "$work/mnt"; then
  echo "casefold: skipped: foldfs could not be mounted: $(cat "$work/foldfs.err")"
  exit 77
fi
mounted=1
wrapped='#ifdef __MSDOS__\r\n#include <io.h>\r\n#else\r\n#include <unistd.h>\r\n#endif\r\n'
failed=0

if [ "$scenario" = non_ascii ]; then
  # É.h and é.c share one backup, É.bak being é.bak, which no ASCII rule of
  # names tells: the backup the run made first is known by what it is.
  printf '#include <unistd.h>\n/* e.c */\n' > "$work/mnt/é.c"
  printf '#include <unistd.h>\n/* E.h */\n' > "$work/mnt/É.h"
  cp "$work/mnt/é.c" "$work/mnt/É.h" "$work/expected/"
  cmp -s "$work/mnt/É.C" "$work/expected/é.c" || { echo "casefold: foldfs does not fold é and É"; exit 1; }
  (cd "$work/mnt" && exec "$work/prog/incwrap" '*.?' < /dev/null > "$work/console")
  status=$?
  [ "$status" = 3 ] || { echo "casefold: $scenario: status $status, expected 3"; failed=1; }
  grep -q '^Warning -File .* left unchanged: its backup .* was made earlier in this run' "$work/console" ||
    { echo "casefold: $scenario: console:"; cat "$work/console"; failed=1; }
  names=$(cd "$work/back" && LC_ALL=C ls -A | tr '\n' ' ')
  # É.h comes first in the search (upper-cased, É before é), so it is converted.
  [ "$names" = "É.bak É.h é.c " ] || { echo "casefold: $scenario: files afterwards: $names"; failed=1; }
  cmp -s "$work/mnt/É.bak" "$work/expected/É.h" || { echo "casefold: $scenario: É.bak is not the original of É.h"; failed=1; }
  cmp -s "$work/back/é.c" "$work/expected/é.c" || { echo "casefold: $scenario: é.c changed"; failed=1; }
  [ "$failed" = 0 ] && echo "casefold: $scenario: ok"
  exit "$failed"
fi

if [ "$scenario" = no_links ] || [ "$scenario" = no_exchange ] || [ "$scenario" = no_noreplace ]; then
  printf '#include <unistd.h>\n/* bar.c */\n' > "$work/mnt/bar.c"
  cp "$work/mnt/bar.c" "$work/mnt/bar.bak"
  printf '#include <unistd.h>\n/* baz.c */\n' > "$work/mnt/baz.c"
  cp "$work/mnt/bar.c" "$work/mnt/baz.c" "$work/expected/"
  if [ "$scenario" != no_exchange ] && ln "$work/mnt/bar.c" "$work/mnt/probe" 2>/dev/null; then
    echo "casefold: foldfs makes hard links where it should not"; exit 1
  fi
  (cd "$work/mnt" && exec "$work/prog/incwrap" 'ba?.c' < /dev/null > "$work/console")
  status=$?
  [ "$status" = 0 ] || { echo "casefold: $scenario: status $status, expected 0"; failed=1; }
  tail -n 1 "$work/console" | grep -qx 'Total: 2 file(s), 2 converted with 2 change(s), 0 without changes, 0 left unchanged.' ||
    { echo "casefold: $scenario: console:"; cat "$work/console"; failed=1; }
  for f in bar baz; do
    printf "$wrapped"'/* %s.c */\r\n' "$f" > "$work/expected/$f.c.converted"
    cmp -s "$work/mnt/$f.c" "$work/expected/$f.c.converted" || { echo "casefold: $scenario: $f.c is not converted"; failed=1; }
    cmp -s "$work/mnt/$f.bak" "$work/expected/$f.c" || { echo "casefold: $scenario: $f.bak is not the original of $f.c"; failed=1; }
  done
  names=$(cd "$work/back" && ls -A | tr '\n' ' ')
  [ "$names" = "bar.bak bar.c baz.bak baz.c " ] || { echo "casefold: $scenario: files afterwards: $names"; failed=1; }
  [ "$failed" = 0 ] && echo "casefold: $scenario: ok"
  exit "$failed"
fi

printf '#include <unistd.h>\n/* FOO.C */\n' > "$work/mnt/FOO.C"
printf '#include <unistd.h>\n/* foo.h */\n' > "$work/mnt/foo.h"
cp "$work/mnt/FOO.C" "$work/mnt/foo.h" "$work/expected/"
[ "$(cat "$work/mnt/foo.c")" = "$(cat "$work/mnt/FOO.C")" ] || { echo "casefold: foldfs does not fold case"; exit 1; }

(cd "$work/mnt" && exec "$work/prog/incwrap" '*.*' < /dev/null > "$work/console")
status=$?
cat > "$work/console.expected" <<'TEXT'
ZAzevuru UNIX to DOS C Preprocessor - incwrap @VERSION@ for Linux, by the incwrap developers

FOO.C:
	* 0 : #include <unistd.h>

1 change(s) made.

FOO.H:
	* 0 : #include <unistd.h>

Warning -File FOO.H left unchanged: its backup FOO.bak was made earlier in this run, from FOO.C.

Total: 2 file(s), 1 converted with 1 change(s), 0 without changes, 1 left unchanged.
TEXT
# The version as the build gives it, so that a release changes nothing here.
version=$(sed -n 's/^project(incwrap VERSION \([^ ]*\) .*/\1/p' "$(dirname "$(realpath "$0")")/../../CMakeLists.txt")
sed -i "s/incwrap @VERSION@ for/incwrap $version for/" "$work/console.expected"
# 3: a rule left foo.h unchanged.
[ "$status" = 3 ] || { echo "casefold: status $status, expected 3"; failed=1; }
diff -u "$work/console.expected" "$work/console" || failed=1
printf "$wrapped"'/* FOO.C */\r\n' > "$work/expected/FOO.C.converted"
cmp -s "$work/mnt/FOO.C" "$work/expected/FOO.C.converted" || { echo "casefold: FOO.C is not converted"; failed=1; }
cmp -s "$work/mnt/FOO.bak" "$work/expected/FOO.C" || { echo "casefold: FOO.bak is not the original of FOO.C"; failed=1; }
cmp -s "$work/mnt/foo.h" "$work/expected/foo.h" || { echo "casefold: foo.h changed"; failed=1; }
names=$(cd "$work/back" && ls -A | tr '\n' ' ')
[ "$names" = "FOO.C FOO.bak foo.h " ] || { echo "casefold: files afterwards: $names"; failed=1; }
[ "$failed" = 0 ] && echo "casefold: ok"
exit "$failed"
