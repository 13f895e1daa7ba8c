#!/usr/bin/env bash
# A run on a file system that ignores letter case (foldfs, a FUSE
# pass-through that folds case as vfat or an ext4 casefold folder does):
# FOO.C and foo.h share one backup, FOO.bak being foo.bak, so the run
# converts FOO.C and leaves foo.h as it is (status 3). Console, status and every file
# afterwards are compared.
#
#   run.sh PROGRAM FOLDFS
#
# Exits 77 (skipped), saying why, where no such file system can be mounted.
set -u
program=$(realpath "$1")
foldfs=${2:-}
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
"$foldfs" "$work/back" "$work/mnt" -o auto_unmount 2> "$work/foldfs.err" &
for _ in $(seq 1 100); do mountpoint -q "$work/mnt" && break; sleep 0.05; done
if ! mountpoint -q "$work/mnt"; then
  echo "casefold: skipped: foldfs could not be mounted: $(cat "$work/foldfs.err")"
  exit 77
fi
mounted=1

printf '#include <unistd.h>\n/* FOO.C */\n' > "$work/mnt/FOO.C"
printf '#include <unistd.h>\n/* foo.h */\n' > "$work/mnt/foo.h"
cp "$work/mnt/FOO.C" "$work/mnt/foo.h" "$work/expected/"
[ "$(cat "$work/mnt/foo.c")" = "$(cat "$work/mnt/FOO.C")" ] || { echo "casefold: foldfs does not fold case"; exit 1; }

(cd "$work/mnt" && exec "$work/prog/incwrap" '*.*' < /dev/null > "$work/console")
status=$?
wrapped='#ifdef __MSDOS__\r\n#include <io.h>\r\n#else\r\n#include <unistd.h>\r\n#endif\r\n'
cat > "$work/console.expected" <<'TEXT'
ZAzevuru UNIX to DOS C Preprocessor - incwrap 1.0.0 for Linux, by the incwrap developers

FOO.C:
	* 0 : #include <unistd.h>

1 change(s) made.

FOO.H:
	* 0 : #include <unistd.h>

Warning -File FOO.H left unchanged: its backup FOO.bak was made earlier in this run.

Total: 2 file(s), 1 converted with 1 change(s), 0 without changes, 1 left unchanged.
TEXT
failed=0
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
