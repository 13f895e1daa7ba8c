#!/usr/bin/env bash
# The Windows program's calls per file into the system, by function: runs
# over 300 and over 100 files of 40 lines under wine with its call trace on
# (WINEDEBUG=+relay), every file changed and every file unchanged, counting
# only the calls the program itself makes (those returning into its own
# image, not the system's calls among themselves); the difference divided
# by 200, so that start-up drops out. The runs are those of bench/run.py's
# system call counts ('*.c' -d=1 in the files' folder), with OPTIONS after
# them where given (-l for a list-only run).
#
#   tests/wine/session.sh build-windows/wineprefix \
#     bench/windows_calls.sh build-windows/incwrap.exe build/bench/incwrap_corpus [OPTIONS...]
#
# Prints one table: the calls that touch files (opening, asking, reading,
# writing, renaming, closing) and, below a line, the others the program
# makes per file (names turned between UTF-8 and UTF-16, the console asked).
set -eu
exe=$(realpath "$1")
corpus_tool=$(realpath "$2")
shift 2
options=("$@")
wine=$(command -v wine || command -v wine64)
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
data=$(cd "$(dirname "$0")/../data" && pwd)

# The program's image, where the calls it makes return to.
image=$("$objdump" -p "$exe" | awk '$1 == "ImageBase" { base = $2 } $1 == "SizeOfImage" { size = $2 }
                                     END { print base, size }')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Counts the program's own calls in one run over FILES files: "function count" lines.
count() {
  local kind=$1 files=$2 none
  none=$([ "$kind" = changed ] && echo 0 || echo 1)
  rm -rf "$work/tree"
  "$corpus_tool" "$work/tree" --files "$files" --lines 40 --seed 20261212 \
    --none "$none" --listed 0.4 --nested 0 --wrapped 0 > /dev/null
  cp "$data/XLATEHDR.TXT" "$data/WRAPPER.TXT" "$work/tree/"
  (cd "$work/tree" && WINEDEBUG=+relay "$wine" "$exe" '*.c' -d=1 ${options[@]+"${options[@]}"} 2>&1 > /dev/null) |
    python3 -c '
import re, sys
base, size = (int(x, 16) for x in sys.argv[1:3])
counts = {}
call = re.compile(r"^[0-9a-f]+:Call ([A-Za-z0-9_]+)\.([A-Za-z0-9_]+)\(.* ret=([0-9a-f]+)$")
for line in sys.stdin:
    m = call.match(line)
    if m and m.group(1).lower() != "msvcrt" and base <= int(m.group(3), 16) < base + size:
        counts[m.group(2)] = counts.get(m.group(2), 0) + 1
for name, n in counts.items():
    print(name, n)
' $image > "$work/$kind$files.txt"
}

for kind in changed unchanged; do
  count "$kind" 100
  count "$kind" 300
done

python3 - "$work" <<'EOF'
import sys
work = sys.argv[1]
# Calls that turn names or ask the console: no file is touched.
NOT_FILES = {"MultiByteToWideChar", "WideCharToMultiByte", "LCMapStringEx", "GetFullPathNameW", "GetStdHandle",
             "GetConsoleMode", "GetLastError", "HeapFree", "GetLocalTime"}

def read(name):
    counts = {}
    for line in open(f"{work}/{name}.txt"):
        function, n = line.split()
        counts[function] = int(n)
    return counts

slopes = {}
for kind in ("changed", "unchanged"):
    few, many = read(f"{kind}100"), read(f"{kind}300")
    slopes[kind] = {f: (many.get(f, 0) - few.get(f, 0)) / 200 for f in set(few) | set(many)}
functions = sorted({f for s in slopes.values() for f, v in s.items() if abs(v) >= 0.005},
                   key=lambda f: (f in NOT_FILES, -slopes["changed"].get(f, 0), -slopes["unchanged"].get(f, 0), f))
print("| function | changed file | unchanged file |")
print("|---|---|---|")
shown_line = False
for f in functions:
    if f in NOT_FILES and not shown_line:
        total = {k: sum(v for g, v in slopes[k].items() if g not in NOT_FILES) for k in slopes}
        print(f"| **calls that touch files** | **{total['changed']:.2f}** | **{total['unchanged']:.2f}** |")
        shown_line = True
    print(f"| {f} | {slopes['changed'].get(f, 0):.2f} | {slopes['unchanged'].get(f, 0):.2f} |")
if not shown_line:
    total = {k: sum(v for g, v in slopes[k].items() if g not in NOT_FILES) for k in slopes}
    print(f"| **calls that touch files** | **{total['changed']:.2f}** | **{total['unchanged']:.2f}** |")
EOF
