#!/usr/bin/env python3
"""Measures incwrap against the bare file operations and prints one table.

    bench/run.py BUILD [--quick] [--dir PATH]

BUILD holds incwrap and bench/incwrap_{baseline,corpus} (`make bench` builds
them). The corpora are made under BUILD/bench/corpus (deterministic, kept
between runs), every measured run works on a fresh copy under
BUILD/bench/run, or PATH/incwrap-bench-run with --dir, made before the clock
starts. Page cache warm; the copies are removed right after their run, before
anything reaches the disk. The header names the file system of the copies.

Sections:
  workloads  incwrap, the baseline program with each of its installations
             (two renames; gapless: link and rename over; exchange),
             `sed -i.bak` with one substitution and `cp -r` of the tree, in
             paired runs whose order rotates; medians with [min-max], ratios
             taken pair by pair
  scaling    time per file at 1,000 / 10,000 / 100,000 small files, in the
             working directory ('*.c') and in a directory Sub typed 'SUB/*.C'
  memory     peak resident set of incwrap on one 200 MB file and on 100,000
             files (GNU time's %M)
  syscalls   system calls per file (strace -f -c), the difference of runs over
             300 and 100 files, so start-up costs drop out
  callgrind  instructions per input byte of whole runs over the 20 x 100,000
             corpus (valgrind's callgrind): repeatable where times are not

The floor is ../shared/perf/floor.c beside the repository (or $INCWRAP_FLOOR),
compiled with cc -O2 when present: the baseline program is our own copy of its
work, and both are run so that they can be seen to agree.

The full table goes to standard output and to BUILD/bench/results.md;
progress goes to standard error. A benchmark, not a test: it never fails on
a time.
"""

import argparse
import datetime
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

SEED = 20261212
SHARES = ["--none", "0.5", "--listed", "0.4", "--nested", "0.1", "--wrapped", "0.1"]
# The same with listed includes in every file: every file changes.
EVERY = ["--none", "0", "--listed", "0.4", "--nested", "0.1", "--wrapped", "0.1"]
MIXES = (("mix", SHARES), ("every file", EVERY))
# The targets of issue 26.
TARGET_FLOOR = 1.3  # incwrap CPU / floor CPU, at most
TARGET_SED = 0.5  # incwrap CPU / sed -i.bak CPU, at most
TARGET_PER_BYTE = 2.0  # instructions per input byte, 20 x 100,000, at most
TARGET_CHANGED = 14  # system calls per changed file, at most
TARGET_UNCHANGED = 6  # and per unchanged file
OPTIONS = ["-d=1"]  # so that already-wrapped includes reach the wrap test
# The baseline program's installations: the floor's two renames; incwrap's
# (link NAME.C to NAME.BAK, rename the work file over NAME.C), which ext4
# answers by starting the new file's writeback; and the same link with an
# exchange of the two names in its place.
BASELINES = {"baseline": [], "gapless": ["--gapless"], "exchange": ["--exchange"]}
STRACED = (("incwrap", "flat"), ("incwrap", "sub"), ("baseline", "flat"), ("gapless", "flat"),
           ("exchange", "flat"))


def log(message):
    print(message, file=sys.stderr, flush=True)


class Bench:
    def __init__(self, build, quick, run_parent=None):
        self.build = os.path.abspath(build)
        self.quick = quick
        self.incwrap = os.path.join(self.build, "incwrap")
        self.baseline = os.path.join(self.build, "bench", "incwrap_baseline")
        self.corpus_tool = os.path.join(self.build, "bench", "incwrap_corpus")
        self.corpus_dir = os.path.join(self.build, "bench", "corpus")
        if run_parent is None:
            self.run_dir = os.path.join(self.build, "bench", "run")
        else:
            # A directory of our own inside PATH: it is removed after every run.
            if not os.path.isdir(run_parent):
                sys.exit(f"--dir {run_parent}: no such directory")
            self.run_dir = os.path.join(os.path.abspath(run_parent), "incwrap-bench-run")
        for tool in (self.incwrap, self.baseline, self.corpus_tool):
            if not os.access(tool, os.X_OK):
                sys.exit(f"{tool} is missing: run `make bench`")
        os.makedirs(self.corpus_dir, exist_ok=True)
        self.floor = self.build_floor()
        self.clear()

    def build_floor(self):
        """The floor program compiled from floor.c, or None where there is none."""
        here = os.path.dirname(os.path.abspath(__file__))
        source = os.environ.get("INCWRAP_FLOOR") or os.path.join(here, "..", "..", "shared", "perf", "floor.c")
        if not os.path.exists(source):
            log(f"{source} not found: no floor.c beside the baseline")
            return None
        program = os.path.join(self.build, "bench", "floor")
        compiler = os.environ.get("CC", "cc")
        subprocess.run([compiler, "-O2", "-o", program, source], check=True)
        return program

    # --- corpora -----------------------------------------------------------

    def corpus(self, name, files, lines=None, size=None, shares=SHARES, seed=SEED):
        """The template tree NAME, made once for its arguments."""
        path = os.path.join(self.corpus_dir, name)
        args = ["--files", str(files), "--seed", str(seed)] + shares
        args += ["--lines", str(lines)] if lines else ["--bytes", str(size)]
        stamp = path + ".args"
        if os.path.isdir(path) and os.path.exists(stamp) and open(stamp).read() == " ".join(args):
            return path
        log(f"making corpus {name}")
        shutil.rmtree(path, ignore_errors=True)
        subprocess.run([self.corpus_tool, path] + args, check=True)
        subprocess.run(["sync"], check=True)
        with open(stamp, "w") as f:
            f.write(" ".join(args))
        return path

    # --- one measured run ----------------------------------------------------

    def clear(self):
        subprocess.run(["rm", "-rf", self.run_dir], check=True)

    def fresh_copy(self, template, layout):
        """A copy of TEMPLATE to work on; returns (root, tree)."""
        self.clear()
        os.makedirs(self.run_dir)
        tree = os.path.join(self.run_dir, "Sub" if layout == "sub" else "tree")
        subprocess.run(["cp", "-a", template, tree], check=True)
        return self.run_dir, tree

    def command(self, tool, layout, root, tree):
        """(argv, cwd) of TOOL on the fresh copy."""
        if tool == "incwrap":
            if layout == "sub":
                return [self.incwrap, "SUB/*.C"] + OPTIONS, root
            return [self.incwrap, "*.c"] + OPTIONS, tree
        if tool in BASELINES:
            argv = [self.baseline] + BASELINES[tool]
            return (argv + ["Sub"], root) if layout == "sub" else (argv + ["."], tree)
        if tool == "floor":
            return [self.floor], tree
        if tool == "sed":
            names = sorted(n for n in os.listdir(tree) if n.endswith(".c"))
            return ["sed", "-i.bak", "s|^#include <unistd.h>$|#include <io.h>|"] + names, tree
        if tool == "cp":
            return ["cp", "-r", os.path.basename(tree), "copy"], root
        raise ValueError(tool)

    def measure(self, tool, template, layout="flat", rss=False):
        """Wall seconds, CPU seconds and, with RSS, peak resident KiB of one run.

        The peak comes from GNU time: a child forked from this script starts
        out with the script's own resident set, which wait4 would report.
        """
        root, tree = self.fresh_copy(template, layout)
        argv, cwd = self.command(tool, layout, root, tree)
        peak_file = os.path.join(self.build, "bench", "peak.txt")
        if rss:
            argv = ["/usr/bin/time", "-f", "%M", "-o", peak_file] + argv
        start = time.perf_counter()
        process = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            sys.exit(f"{' '.join(argv[:3])}... failed with status {process.returncode}")
        self.clear()
        peak = int(open(peak_file).read().split()[-1]) if rss else 0
        return wall, usage.ru_utime + usage.ru_stime, peak

    def paired(self, template, tools, layouts, reps, rss=False):
        """Runs every (tool, layout) REPS times, the order rotating each round."""
        configs = [(t, l) for l in layouts for t in tools]
        results = {c: [] for c in configs}
        for rep in range(reps):
            shift = rep % len(configs)
            for config in configs[shift:] + configs[:shift]:
                results[config].append(self.measure(config[0], template, config[1], rss))
        return results

    # --- sections ------------------------------------------------------------

    def tools(self):
        return ["incwrap", "baseline", "gapless", "exchange", "sed", "cp"] + (["floor"] if self.floor else [])

    def workloads(self):
        reps = 3 if self.quick else 11
        rows = []
        for mix, shares in MIXES:
            for label, files, lines in (("200 x 2,000", 200, 2000), ("2,000 x 200", 2000, 200),
                                        ("20 x 100,000", 20, 100000)):
                suffix = "" if shares is SHARES else "_every"
                template = self.corpus(f"w{files}x{lines}{suffix}", files, lines, shares=shares)
                log(f"workload {label}, {mix}: {reps} rounds")
                results = self.paired(template, self.tools(), ["flat"], reps)
                rows.append((f"{label}, {mix}", {t: results[(t, "flat")] for t in self.tools()}))
        return rows

    def callgrind(self):
        """Instructions per input byte of whole runs over the 20 x 100,000 corpora."""
        if shutil.which("valgrind") is None or shutil.which("faketime") is None:
            log("valgrind or faketime not found: no instruction counts")
            return None
        out = []
        tools = ["incwrap", "baseline"] + (["floor"] if self.floor else [])
        for mix, shares in MIXES[:1] if self.quick else MIXES:
            suffix = "" if shares is SHARES else "_every"
            template = self.corpus(f"w20x100000{suffix}", 20, 100000, shares=shares)
            size = sum(os.path.getsize(os.path.join(template, n)) for n in os.listdir(template))
            counts = {}
            for tool in tools:
                log(f"callgrind {tool}, 20 x 100,000, {mix}")
                counts[tool] = self.instructions(tool, template)
            out.append((mix, size, counts))
        return out

    def instructions(self, tool, template):
        root, tree = self.fresh_copy(template, "flat")
        argv, cwd = self.command(tool, "flat", root, tree)
        result = subprocess.run(["faketime", "2026-12-12 12:00:00", "valgrind", "--tool=callgrind",
                                 "--callgrind-out-file=/dev/null"] + argv, cwd=cwd, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, check=True)
        self.clear()
        for line in result.stderr.splitlines():
            if "Collected :" in line:
                return int(line.split(":")[-1])
        sys.exit(f"no instruction count from callgrind for {tool}")

    def scaling(self):
        sizes = [1000, 10000] if self.quick else [1000, 10000, 100000]
        reps = {1000: 3, 10000: 2} if self.quick else {1000: 9, 10000: 5, 100000: 2}
        rows = {}
        for n in sizes:
            template = self.corpus(f"small{n}", n, 40)
            log(f"scaling {n:,} files: {reps[n]} rounds")
            results = self.paired(template, ["incwrap", "baseline"], ["flat", "sub"], reps[n], rss=True)
            rows[n] = results
        return rows

    def big_file(self):
        template = self.corpus("big200MB", 1, size=200_000_000)
        reps = 1 if self.quick else 3
        log(f"200 MB file: {reps} rounds")
        return self.paired(template, ["incwrap", "baseline"], ["flat"], reps, rss=True)

    def syscalls(self):
        if shutil.which("strace") is None:
            log("strace not found: no system call counts")
            return None
        out = {}
        for kind, none in (("changed", "0"), ("unchanged", "1")):
            shares = ["--none", none, "--listed", "0.4", "--nested", "0", "--wrapped", "0"]
            templates = {n: self.corpus(f"strace_{kind}{n}", n, 40, shares=shares) for n in (100, 300)}
            for tool, layout in STRACED:
                counts = {n: self.strace(tool, templates[n], layout) for n in (100, 300)}
                per_file = {name: (counts[300].get(name, 0) - counts[100].get(name, 0)) / 200
                            for name in set(counts[300]) | set(counts[100])}
                out[(tool, layout, kind)] = per_file
        return out

    def strace(self, tool, template, layout):
        """System calls of one run, by name."""
        root, tree = self.fresh_copy(template, layout)
        argv, cwd = self.command(tool, layout, root, tree)
        report = os.path.join(self.build, "bench", "strace.txt")
        subprocess.run(["strace", "-f", "-c", "-o", report] + argv, cwd=cwd, stdout=subprocess.DEVNULL,
                       check=True)
        self.clear()
        counts = {}
        with open(report) as f:
            for line in f:
                fields = line.split()
                if len(fields) >= 5 and fields[0][0].isdigit() and fields[-1] != "total":
                    counts[fields[-1]] = int(fields[3])
        return counts


# --- the table ---------------------------------------------------------------

def spread(values, scale=1000.0, digits=1):
    values = sorted(v * scale for v in values)
    return f"{statistics.median(values):.{digits}f} [{values[0]:.{digits}f}-{values[-1]:.{digits}f}]"


def ratios(a, b):
    return [x / y for x, y in zip(a, b)]


def workload_columns(floor):
    """The workload tables' columns: (tool, heading) of the programs and
    ((numerator, denominator), heading) of the ratios."""
    programs = [("incwrap", "incwrap"), ("baseline", "baseline"), ("gapless", "baseline, gapless"),
                ("exchange", "baseline, exchange")]
    programs += [("floor", "floor.c")] if floor else []
    programs += [("sed", "sed -i.bak"), ("cp", "cp -r")]
    quotients = [(("incwrap", "baseline"), "incwrap/baseline"), (("incwrap", "gapless"), "incwrap/gapless"),
                 (("incwrap", "exchange"), "incwrap/exchange"), (("incwrap", "sed"), "incwrap/sed")]
    quotients += [(("baseline", "floor"), "baseline/floor.c")] if floor else []
    return programs, quotients


def program_name(tool):
    return f"baseline, {tool}" if tool in BASELINES and tool != "baseline" else tool


def workload_row(label, seconds, programs, quotients):
    """One workload's row: each program's time in ms, then the paired ratios."""
    cells = [spread(seconds[tool]) for tool, _ in programs]
    cells += [spread(ratios(seconds[a], seconds[b]), 1, 2) for (a, b), _ in quotients]
    return f"| {label} | " + " | ".join(cells) + " |"


def verdict(ok):
    return "met" if ok else "NOT met"


def file_system(path):
    """Type and options of the file system PATH is on (or would be made on)."""
    path = os.path.realpath(path)
    while not os.path.exists(path):
        path = os.path.dirname(path)
    fs, best = "?", ""
    try:
        for line in open("/proc/self/mounts"):
            point, kind, options = line.split()[1:4]
            inside = path == point or path.startswith(point.rstrip("/") + "/")
            if inside and len(point) >= len(best):
                best, fs = point, f"{kind} ({options})"
    except (OSError, ValueError):
        pass
    return fs


def machine_lines(build, run_dir, load_before):
    cpu = "unknown CPU"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    compiler = "?"
    try:
        cache = open(os.path.join(build, "CMakeCache.txt")).read()
        for line in cache.splitlines():
            if line.startswith("CMAKE_CXX_COMPILER:"):
                compiler_path = line.split("=", 1)[1]
                compiler = subprocess.run([compiler_path, "--version"], capture_output=True,
                                          text=True).stdout.splitlines()[0]
            if line.startswith("CMAKE_BUILD_TYPE:"):
                compiler += ", " + line.split("=", 1)[1]
    except (OSError, IndexError):
        pass
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True,
                            cwd=os.path.dirname(os.path.abspath(__file__))).stdout.strip() or "?"
    load_after = os.getloadavg()
    return [
        f"Run {datetime.datetime.now():%Y-%m-%d %H:%M}, commit {commit}; {cpu}, {os.cpu_count()} cores, "
        f"Linux {platform.release()}, the run copies in {run_dir} on {file_system(run_dir)}; {compiler}.",
        f"Load average before {load_before[0]:.2f}, after {load_after[0]:.2f} "
        f"(the cores are shared with other processes: wall times are noisy, compare the paired ratios).",
    ]


def table(bench, load_before, work, scale, big, calls, cg):
    out = []
    add = out.append
    targets = []
    floor = bench.floor is not None
    programs, quotients = workload_columns(floor)
    head = "| workload | " + " | ".join(name for _, name in programs + quotients) + " |"
    rule = "|---" * (head.count("|") - 1) + "|"
    add("## Workloads (CPU ms, user + system: median [min-max]; ratios: median of paired runs [min-max])")
    add("")
    add("The baseline does the floor's work (floor.c beside it for the check); the targets are")
    add(f"incwrap/baseline at most {TARGET_FLOOR} and incwrap/sed at most {TARGET_SED}, in CPU time.")
    add("The gapless baseline installs as incwrap does (link NAME.C to NAME.BAK, rename the work")
    add("file over NAME.C); the exchange one links the same, then exchanges the two names.")
    add("")
    add(head)
    add(rule)
    for label, results in work:
        cpu = {t: [r[1] for r in runs] for t, runs in results.items()}
        add(workload_row(label, cpu, programs, quotients))
        rb = ratios(cpu["incwrap"], cpu["baseline"])
        rs = ratios(cpu["incwrap"], cpu["sed"])
        targets.append((f"{label}: CPU at most {TARGET_FLOOR} x the floor (baseline)",
                        f"{statistics.median(rb):.2f}", statistics.median(rb) <= TARGET_FLOOR))
        targets.append((f"{label}: CPU at most {TARGET_SED} x sed -i.bak", f"{statistics.median(rs):.2f}",
                        statistics.median(rs) <= TARGET_SED))
    add("")
    add("Wall time of the same runs (ms), noisy on a shared machine:")
    add("")
    add(head)
    add(rule)
    for label, results in work:
        walls = {t: [r[0] for r in runs] for t, runs in results.items()}
        add(workload_row(label, walls, programs, quotients))
    if cg:
        add("")
        add("## Instructions per input byte (callgrind, whole run, 20 x 100,000)")
        add("")
        add("| corpus | bytes | incwrap | baseline | " + ("floor.c | baseline/floor.c |" if floor else ""))
        add("|---|---|---|---|" + ("---|---|" if floor else ""))
        for mix, size, counts in cg:
            def cell(tool):
                return f"{counts[tool] / 1e6:.1f} M, {counts[tool] / size:.2f}/byte"
            row = f"| {mix} | {size:,} | {cell('incwrap')} | {cell('baseline')} |"
            if floor:
                row += f" {cell('floor')} | {counts['baseline'] / counts['floor']:.3f} |"
            add(row)
            per_byte = counts["incwrap"] / size
            targets.append((f"instructions per input byte, 20 x 100,000, {mix}: at most {TARGET_PER_BYTE}",
                            f"{per_byte:.2f}", per_byte <= TARGET_PER_BYTE))
            if floor:
                agree = counts["baseline"] / counts["floor"]
                targets.append((f"baseline within 10 % of floor.c ({mix}, instructions)", f"{agree:.3f}",
                                abs(agree - 1) <= 0.1))
    add("")
    add("## Scaling (40-line files; us per file: median [min-max]; peak RSS of incwrap)")
    add("")
    add("| files | layout | incwrap us/file | baseline us/file | incwrap/baseline | incwrap CPU us/file | incwrap peak RSS |")
    add("|---|---|---|---|---|---|---|")
    per_file = {}
    cpu_per_file = {}
    rss = {}
    for n, results in scale.items():
        for layout, name in (("flat", "'*.c'"), ("sub", "Sub as 'SUB/*.C'")):
            inc = results[("incwrap", layout)]
            base = results[("baseline", layout)]
            per_file[(n, layout)] = statistics.median(r[0] for r in inc) / n
            cpu_per_file[(n, layout)] = statistics.median(r[1] for r in inc) / n
            rss[(n, layout)] = max(r[2] for r in inc)
            add(f"| {n:,} | {name} | {spread([r[0] / n for r in inc], 1e6)} | {spread([r[0] / n for r in base], 1e6)} | "
                f"{spread(ratios([r[0] for r in inc], [r[0] for r in base]), 1, 2)} | "
                f"{spread([r[1] / n for r in inc], 1e6)} | {rss[(n, layout)] / 1024:.1f} MB |")
    largest = max(scale)
    for layout in ("flat", "sub"):
        growth = per_file[(largest, layout)] / per_file[(1000, layout)]
        cpu_growth = cpu_per_file[(largest, layout)] / cpu_per_file[(1000, layout)]
        targets.append((f"time per file at {largest:,} within 1.2 x that at 1,000 ({layout})",
                        f"{growth:.2f} (CPU {cpu_growth:.2f})", growth <= 1.2))
    add("")
    add("## Memory")
    add("")
    inc = big[("incwrap", "flat")]
    base = big[("baseline", "flat")]
    big_rss = max(r[2] for r in inc) / 1024
    add(f"- one 200 MB file: incwrap peak RSS {big_rss:.1f} MB; time {spread([r[0] for r in inc], 1, 2)} s, "
        f"baseline {spread([r[0] for r in base], 1, 2)} s")
    targets.append(("peak RSS on the 200 MB file under 8 MB", f"{big_rss:.1f} MB", big_rss < 8))
    for layout in ("flat", "sub"):
        if (largest, layout) in rss:
            mb = rss[(largest, layout)] / 1024
            add(f"- {largest:,} files ({layout}): incwrap peak RSS {mb:.1f} MB")
            if largest == 100000:
                targets.append((f"peak RSS on 100,000 files ({layout}) under 40 MB", f"{mb:.1f} MB", mb < 40))
    if calls is not None:
        add("")
        add("## System calls per file (strace -f -c; 40-line files)")
        add("")
        add("| program | layout | changed file | unchanged file |")
        add("|---|---|---|---|")
        for tool, layout in STRACED:
            changed = sum(calls[(tool, layout, "changed")].values())
            unchanged = sum(calls[(tool, layout, "unchanged")].values())
            add(f"| {program_name(tool)} | {'Sub' if layout == 'sub' else 'flat'} | {changed:.1f} | {unchanged:.1f} |")
            if tool == "incwrap":
                targets.append((f"syscalls per changed file ({layout}) at most {TARGET_CHANGED}", f"{changed:.1f}",
                                changed <= TARGET_CHANGED))
                targets.append((f"syscalls per unchanged file ({layout}) at most {TARGET_UNCHANGED}",
                                f"{unchanged:.2f}", unchanged <= TARGET_UNCHANGED))
        add("")
        for tool, layout in STRACED:
            # The baseline converts every file alike: its changed files say it all.
            for kind in ("changed", "unchanged") if tool == "incwrap" else ("changed",):
                parts = sorted(((v, k) for k, v in calls[(tool, layout, kind)].items() if abs(v) >= 0.05),
                               reverse=True)
                add(f"- {program_name(tool)} {layout} {kind}: " + ", ".join(f"{k} {v:g}" for v, k in parts))
    add("")
    add("## Targets")
    add("")
    add("| target | measured | |")
    add("|---|---|---|")
    for name, value, ok in targets:
        add(f"| {name} | {value} | {verdict(ok)} |")
    add("")
    return machine_lines(bench.build, bench.run_dir, load_before) + [""] + out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--quick", action="store_true", help="fewer rounds, at most 10,000 files")
    parser.add_argument("--dir", metavar="PATH",
                        help="make the run copies in PATH/incwrap-bench-run (default BUILD/bench/run)")
    args = parser.parse_args()
    bench = Bench(args.build, args.quick, args.dir)
    load_before = os.getloadavg()
    started = time.monotonic()
    work = bench.workloads()
    scale = bench.scaling()
    big = bench.big_file()
    calls = bench.syscalls()
    cg = bench.callgrind()
    text = "\n".join(table(bench, load_before, work, scale, big, calls, cg))
    print(text)
    with open(os.path.join(bench.build, "bench", "results.md"), "w") as f:
        f.write(text + "\n")
    log(f"benchmark took {time.monotonic() - started:.0f} s; table in {bench.build}/bench/results.md")


if __name__ == "__main__":
    main()
