"""The yardsticks beside the repository, in ../shared/perf/ (or the folder
$INCWRAP_PERF names), run from where they are and never copied into the
repository: floor.c and floorvar.c, compiled into BUILD/bench, and
gencorpus.py's corpus with its conversion table and wrapper text. Also the
corpora that price one include line against a plain line of its length.
"""

import os
import random
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
# gencorpus.py's corpus: 20 files of 100,000 lines, includes spread through them.
GENCORPUS_FILES, GENCORPUS_LINES = 20, 100000
# The include-line corpora: FILES files of LINES lines, a slot every SPACING lines.
PRICE_FILES, PRICE_LINES, PRICE_SPACING = 20, 20000, 25
# Listed headers of gencorpus.py's table, and headers of the same lengths it
# does not list (one letter changed), so that one plain corpus serves both.
PRICE_LISTED = ["unistd.h", "sys/types.h", "sys/stat.h", "fcntl.h", "sys/time.h", "strings.h", "dirent.h",
                "sys/param.h", "sys/file.h", "pwd.h", "grp.h", "termios.h"]
PRICE_UNLISTED = ["q" + name[1:] for name in PRICE_LISTED]
WORDS = ["int", "char", "return", "static", "const", "struct", "if", "else", "for", "while", "buffer", "count",
         "index", "value", "result", "node", "next", "size_t", "NULL"]


def perf_folder():
    """The folder of the yardsticks: $INCWRAP_PERF, else shared/perf in the
    first folder above the repository that has one; None where there is none."""
    named = os.environ.get("INCWRAP_PERF")
    if named:
        return named if os.path.isdir(named) else None
    folder = os.path.dirname(HERE)
    while True:
        parent = os.path.dirname(folder)
        if parent == folder:
            return None
        candidate = os.path.join(parent, "shared", "perf")
        if os.path.isfile(os.path.join(candidate, "floor.c")):
            return candidate
        folder = parent


def compile_tool(perf, name, build):
    """PERF/NAME.c compiled with cc -O2 into BUILD/bench/NAME, or None."""
    if perf is None or not os.path.isfile(os.path.join(perf, name + ".c")):
        return None
    program = os.path.join(build, "bench", name)
    subprocess.run([os.environ.get("CC", "cc"), "-O2", "-o", program, os.path.join(perf, name + ".c")], check=True)
    return program


def gencorpus(perf, target, files, lines):
    """gencorpus.py's corpus in TARGET (TARGET/src, TARGET/table.txt,
    TARGET/wrapper.txt), made once for its arguments; None without it."""
    script = os.path.join(perf, "gencorpus.py") if perf else None
    if script is None or not os.path.isfile(script):
        return None
    stamp = target + ".args"
    args = f"--files {files} --lines {lines}"
    if os.path.isdir(target) and os.path.exists(stamp) and open(stamp).read() == args:
        return target
    subprocess.run(["rm", "-rf", target], check=True)
    subprocess.run(["python3", script, target] + args.split(), check=True)
    with open(stamp, "w") as f:
        f.write(args)
    return target


def plain_line(rng, length):
    """A line of code of LENGTH bytes with its newline, as gencorpus.py's are."""
    text = "    " * rng.randint(0, 1) + " ".join(rng.choice(WORDS) for _ in range(12))
    return text[:length - 2].ljust(length - 2) + ";\n"


def price_corpora(target):
    """Three corpora in TARGET/{plain,listed,unlisted}, alike but for one line
    in PRICE_SPACING: a plain line there, a listed include of the same length
    (at no depth: replaced), or an include of the same length the table does
    not list. Every file opens with a listed include, so that every file
    changes in all three. Each holds gencorpus.py's table and wrapper text
    (TARGET/table.txt, wrapper.txt, made by the caller). Returns the number
    of slots."""
    slots = 0
    for variant in ("plain", "listed", "unlisted"):
        folder = os.path.join(target, variant, "src")
        os.makedirs(folder, exist_ok=True)
        rng = random.Random(37)
        slots = 0
        for i in range(PRICE_FILES):
            text = ["#include <unistd.h>\n"]
            for n in range(1, PRICE_LINES):
                if n % PRICE_SPACING:
                    text.append(plain_line(rng, rng.randint(20, 70)))
                    continue
                k = slots % len(PRICE_LISTED)
                include = f"#include <{PRICE_LISTED[k]}>\n"
                other = f"#include <{PRICE_UNLISTED[k]}>\n"
                filler = plain_line(rng, len(include))
                text.append({"plain": filler, "listed": include, "unlisted": other}[variant])
                slots += 1
            with open(os.path.join(folder, f"p{i:05d}.c"), "w") as f:
                f.write("".join(text))
    return slots
