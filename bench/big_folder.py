#!/usr/bin/env python3
"""How incwrap's cost per file and its memory grow with the files of one folder.

    bench/big_folder.py BUILD [--quick] [--dir PATH] [--rounds N]

One folder of N one-line files, each with a listed include (every file
changes), for N = 5,000 and 100,000 (20,000 with --quick); `incwrap '*.c'`
and floor.c (where ../shared/perf/floor.c is there), in paired rounds whose
order rotates, each on a fresh copy. Prints the CPU time per file (user +
system: median [min-max]), its growth from the smallest folder to the
largest, and the peak resident set (GNU time's %M). Issue 37's targets: CPU
per file at 100,000 within 1.2 times that at 5,000; peak memory at most
16 MB there. A benchmark: it never fails on a time.
"""

import argparse
import os
import shutil
import statistics
import subprocess

import run

TARGET_GROWTH = 1.2
TARGET_PEAK_MB = 16


def one_line_folder(bench, files):
    """The template folder of FILES one-line files, made once."""
    path = os.path.join(bench.corpus_dir, f"oneline{files}")
    if not os.path.isdir(path):
        run.log(f"making {files:,} one-line files")
        os.makedirs(path + ".tmp", exist_ok=True)
        for i in range(files):
            with open(os.path.join(path + ".tmp", f"f{i:07d}.c"), "w") as f:
                f.write("#include <unistd.h>\n")
        os.rename(path + ".tmp", path)
        subprocess.run(["sync"], check=True)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--quick", action="store_true", help="5,000 and 20,000 files, 2 rounds")
    parser.add_argument("--dir", metavar="PATH", help="make the run copies in PATH/incwrap-bench-run")
    parser.add_argument("--rounds", type=int, help="rounds for each size (default 3, 2 with --quick)")
    args = parser.parse_args()
    if shutil.which("/usr/bin/time") is None:
        run.log("GNU time (/usr/bin/time) not found: no big-folder figures")
        return
    bench = run.Bench(args.build, args.quick, args.dir)
    sizes = (5000, 20000) if args.quick else (5000, 100000)
    rounds = args.rounds or (2 if args.quick else 3)
    tools = ["incwrap"] + (["floor"] if bench.floor else [])
    per_file = {}
    peak = {}
    print(f"## Big folders (one-line files, every file changed; copies on {run.file_system(bench.run_dir)})")
    print()
    print("| files | " + " | ".join(f"{t} CPU us/file" for t in tools) + " | incwrap peak RSS |")
    print("|---" * (len(tools) + 2) + "|")
    for n in sizes:
        template = one_line_folder(bench, n)
        run.log(f"big folder, {n:,} files: {rounds} rounds")
        results = bench.paired(template, tools, ["flat"], rounds, rss=True)
        cells = []
        for tool in tools:
            cpu = [r[1] / n for r in results[(tool, "flat")]]
            per_file[(tool, n)] = statistics.median(cpu)
            cells.append(run.spread(cpu, 1e6))
        peak[n] = max(r[2] for r in results[("incwrap", "flat")]) / 1024
        print(f"| {n:,} | " + " | ".join(cells) + f" | {peak[n]:.1f} MB |")
    small, large = sizes
    print()
    for tool in tools:
        growth = per_file[(tool, large)] / per_file[(tool, small)]
        mark = "" if tool != "incwrap" else (" (target at most %.1f: %s)" % (TARGET_GROWTH, run.verdict(
            growth <= TARGET_GROWTH)))
        print(f"- {tool}: CPU per file at {large:,} / at {small:,}: {growth:.2f}{mark}")
    print(f"- incwrap peak RSS at {large:,}: {peak[large]:.1f} MB"
          + (f" (target at most {TARGET_PEAK_MB} MB: {run.verdict(peak[large] <= TARGET_PEAK_MB)})"
             if large == 100000 else ""))


if __name__ == "__main__":
    main()
