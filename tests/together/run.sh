#!/usr/bin/env bash
# Two runs at once over the same folder, as a build script started twice
# does: each round starts two runs over 60 files together, and afterwards
# every file's original must be at its own path or at its backup path, and
# every backup must be the original of its file.
#
#   run.sh PROGRAM [ROUNDS]
#
# INCWRAP_LAUNCHER: words put before PROGRAM to run it, such as "wine".
set -u
program=$(realpath "$1")
rounds=${2:-20}
read -r -a launcher <<< "${INCWRAP_LAUNCHER:-}"
program_name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/prog" "$work/orig"
cp "$program" "$work/prog/$program_name"
printf 'unistd.h : io.h\nsys/time.h : time.h\n' > "$work/prog/XLATEHDR.TXT"
printf '#ifdef __MSDOS__\n#include <$MSDOSNAME>\n#else\n#include <$UNIXNAME>\n#endif\n' > "$work/prog/WRAPPER.TXT"

# Files long enough that two runs overlap: an include at the top and one
# after a few thousand lines. f07.c and f07.h share a backup path.
for i in $(seq -w 1 60); do
  {
    printf '/* file %s */\n#include <unistd.h>\n' "$i"
    seq -f "int v_${i}_%g;" 1 3000
    printf '#include <sys/time.h>\n'
  } > "$work/orig/f$i.c"
done
printf '#include <unistd.h>\n' > "$work/orig/f07.h"

failures=0
for round in $(seq 1 "$rounds"); do
  rm -rf "$work/run"
  cp -a "$work/orig" "$work/run"
  (cd "$work/run" && exec "${launcher[@]}" "$work/prog/$program_name" '*.*' > "$work/one.out" 2> "$work/one.err" < /dev/null) &
  first=$!
  (cd "$work/run" && exec "${launcher[@]}" "$work/prog/$program_name" '*.*' > "$work/two.out" 2> "$work/two.err" < /dev/null) &
  second=$!
  wait "$first"; one=$?
  wait "$second"; two=$?
  # 3: f07.h is left unchanged, its backup f07.bak being f07.c's.
  [ "$one" = 3 ] && [ "$two" = 3 ] || { echo "round $round: status $one and $two"; cat "$work/one.err" "$work/two.err"; failures=$((failures + 1)); }
  for f in "$work/orig"/*; do
    name=${f##*/}
    base=${name%.*}
    cmp -s "$f" "$work/run/$name" || cmp -s "$f" "$work/run/$base.bak" ||
      { echo "round $round: the original of $name is neither at $name nor at $base.bak"; failures=$((failures + 1)); }
  done
  for b in "$work/run"/*.bak; do
    [ -e "$b" ] || continue
    base=${b##*/}
    base=${base%.bak}
    cmp -s "$b" "$work/orig/$base.c" || cmp -s "$b" "$work/orig/$base.h" ||
      { echo "round $round: $base.bak is no original"; failures=$((failures + 1)); }
  done
  leftover=$(cd "$work/run" && ls -A | grep -v -E '^f[0-9]+\.(c|h|bak)$')
  [ -z "$leftover" ] || { echo "round $round: left behind: $leftover"; failures=$((failures + 1)); }
done
if [ "$failures" = 0 ]; then
  echo "together: ok ($rounds rounds)"
else
  echo "together: $failures failures in $rounds rounds"
fi
[ "$failures" = 0 ]
