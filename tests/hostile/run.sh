#!/usr/bin/env bash
# Hostile file systems that need root: an immutable input, an immutable
# backup left by an earlier run, and a full tmpfs. Each run must end with the
# fatal error that names the failure, status 1, and every file as it was
# (a full disk may leave the work file behind).
#
#   tests/hostile/run.sh PROGRAM
#
# Skips, saying so, when not run as root or when chattr or mount is missing.
set -u
program=$(realpath "$1")
if [ "$(id -u)" != 0 ]; then
  echo "hostile: skipped: needs root (chattr +i, mount -t tmpfs)"
  exit 0
fi
for tool in chattr mount umount; do
  command -v "$tool" > /dev/null || { echo "hostile: skipped: $tool is missing"; exit 0; }
done

work=$(mktemp -d)
cleanup() {
  chattr -R -i "$work" 2> /dev/null
  mountpoint -q "$work/full" && umount "$work/full"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/prog"
cp "$program" "$work/prog/incwrap"
cp "$(dirname "$program")/XLATEHDR.TXT" "$(dirname "$program")/WRAPPER.TXT" "$work/prog/"

failures=0
# check NAME DIR EXPECTED_LAST_LINE ALLOWED_NEW_FILE...: runs the program on
# '*.c' in DIR, whose files were saved in DIR.orig.
check() {
  local name=$1 dir=$2 expected=$3
  shift 3
  local console status
  console=$(cd "$dir" && "$work/prog/incwrap" '*.c' < /dev/null 2>&1)
  status=$?
  local ok=1
  [ "$status" = 1 ] || { echo "$name: status $status, expected 1"; ok=0; }
  local last
  last=$(printf '%s\n' "$console" | tail -n 1)
  case "$last" in
    *"Error - $expected") ;;
    *) echo "$name: last line '$last', expected the error '$expected'"; ok=0 ;;
  esac
  local file
  for file in "$dir.orig"/*; do
    cmp -s "$file" "$dir/$(basename "$file")" || { echo "$name: $(basename "$file") changed"; ok=0; }
  done
  for file in "$dir"/*; do
    local base
    base=$(basename "$file")
    [ -e "$dir.orig/$base" ] && continue
    case " $* " in
      *" $base "*) ;;
      *) echo "$name: unexpected file $base"; ok=0 ;;
    esac
  done
  if [ "$ok" = 1 ]; then
    echo "$name: ok"
  else
    printf '%s\n' "$console" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

fixture() {
  mkdir "$1"
  printf '#include <unistd.h>\nint main(void) { return 0; }\n' > "$1/foo.c"
}

# The input cannot be moved to its backup path.
fixture "$work/immutable"
cp -a "$work/immutable" "$work/immutable.orig"
chattr +i "$work/immutable/foo.c"
check immutable_input "$work/immutable" "Cannot rename FOO.C to FOO.bak"
chattr -i "$work/immutable/foo.c"

# A backup from an earlier run that cannot be replaced. It holds the
# input's own bytes, so the rules let it be replaced and the installation
# meets the immutable file (a backup holding other text leaves the input
# unchanged before any rename).
fixture "$work/oldbackup"
cp "$work/oldbackup/foo.c" "$work/oldbackup/foo.bak"
cp -a "$work/oldbackup" "$work/oldbackup.orig"
chattr +i "$work/oldbackup/foo.bak"
check immutable_backup "$work/oldbackup" "Cannot rename FOO.C to FOO.bak"
chattr -i "$work/oldbackup/foo.bak"

# A disk with room for the input but not for its converted text.
mkdir "$work/full"
if mount -t tmpfs -o size=64k tmpfs "$work/full"; then
  {
    printf '#include <unistd.h>\n'
    head -c 36000 /dev/zero | tr '\0' 'x' | fold -w 60
  } > "$work/full/foo.c"
  mkdir "$work/full.orig"
  cp "$work/full/foo.c" "$work/full.orig/"
  check full_disk "$work/full" "Out of disk space." foo.cnv
else
  echo "full_disk: skipped: cannot mount a tmpfs here"
fi

[ "$failures" = 0 ] && echo "hostile: every case passed"
[ "$failures" = 0 ]
