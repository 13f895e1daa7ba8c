#!/usr/bin/env python3
"""What flushing the work files costs before their installation.

    bench/flush.py BUILD [--rounds N] [--dir PATH]

The baseline program (bench/incwrap_baseline) installs as incwrap does
(NAME.bak linked to the input, the work file and the input exchanged in one
step), with the work file's writeback started first (--started, incwrap's
installation) or with every work file of the folder written and its
writeback started, then one wait for them all before the first installation
(--batched, as package managers flush); --exchange starts nothing. Paired
rounds, the order rotating, each run on a fresh copy of the corpus (page
cache warm); CPU (user + system) and wall medians with [min-max], ratios
taken round by round. Wall time holds the wait for the disk, CPU time does
not. A benchmark: it never fails on a time.
"""

import argparse
import statistics
import sys

import run

FLUSHES = {"exchange": ["--exchange"], "started": ["--started"], "batched": ["--batched"]}
WORKLOADS = (("2,000 x 200", 2000, 200), ("200 x 2,000", 200, 2000))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--dir", metavar="PATH", help="make the run copies in PATH/incwrap-bench-run")
    args = parser.parse_args()
    run.BASELINES.update(FLUSHES)
    bench = run.Bench(args.build, True, args.dir)
    tools = list(FLUSHES)
    print(f"Copies on {run.file_system(bench.run_dir)}; {args.rounds} paired rounds")
    print()
    print("| workload | " + " | ".join(f"{t} CPU ms" for t in tools) + " | " +
          " | ".join(f"{t} wall ms" for t in tools) + " | batched/started CPU | batched/started wall |")
    print("|---" * (2 * len(tools) + 3) + "|")
    for label, files, lines in WORKLOADS:
        template = bench.corpus(f"w{files}x{lines}_every", files, lines, shares=run.EVERY)
        run.log(f"flush, {label}: {args.rounds} rounds")
        results = bench.paired(template, tools, ["flat"], args.rounds)
        cpu = {t: [r[1] for r in results[(t, "flat")]] for t in tools}
        wall = {t: [r[0] for r in results[(t, "flat")]] for t in tools}
        cells = [run.spread(cpu[t]) for t in tools] + [run.spread(wall[t]) for t in tools]
        cells.append(run.spread(run.ratios(cpu["batched"], cpu["started"]), 1, 2))
        cells.append(run.spread(run.ratios(wall["batched"], wall["started"]), 1, 2))
        print(f"| {label}, every file | " + " | ".join(cells) + " |")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
