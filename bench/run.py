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
  callgrind  instructions of whole runs over the 20 x 100,000 corpora and
             gencorpus.py's, against floor.c's in the same run, and the price
             of one include line against a plain line of its length
             (valgrind's callgrind): repeatable where times are not

The yardsticks are ../shared/perf/ beside the repository (bench/yardsticks.py
finds them; or $INCWRAP_PERF): floor.c and floorvar.c, compiled with cc -O2,
and gencorpus.py, run from there. The baseline program is our own copy of the
floor's work, run beside it so that they can be seen to agree. The workloads
run where the copies are (ext4 here) and again on tmpfs (--tmpfs PATH,
/dev/shm by default).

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

import yardsticks

SEED = 20261212
SHARES = ["--none", "0.5", "--listed", "0.4", "--nested", "0.1", "--wrapped", "0.1"]
# The same with listed includes in every file: every file changes.
EVERY = ["--none", "0", "--listed", "0.4", "--nested", "0.1", "--wrapped", "0.1"]
MIXES = (("mix", SHARES), ("every file", EVERY))
WORKLOADS = (("200 x 2,000", 200, 2000), ("2,000 x 200", 2000, 200), ("20 x 100,000", 20, 100000))
# The targets of issue 37 for whole runs, CPU and instructions.
TARGET_TMPFS_FLOOR = 1.25  # incwrap / floor.c on tmpfs, every row, at most
TARGET_OVER = 1.2  # incwrap / floorvar over (incwrap's installation) where the copies are, at most
TARGET_SED = 0.5  # incwrap / sed -i.bak on 200 x 2,000 and 20 x 100,000, at most
TARGET_SED_SMALL = 1.2  # on 2,000 x 200: incwrap / sed at most this times floor.c / sed
TARGET_INSTR_GENCORPUS = 1.5  # instructions against floor.c's, gencorpus.py 20 x 100,000
TARGET_INSTR_BENCH = 1.3  # and on the bench's corpus
TARGET_LISTED_LINE = 600  # instructions a replaced listed include costs over a plain line
TARGET_UNLISTED_LINE = 150  # and an unlisted one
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
    def __init__(self, build, quick, run_parent=None, tmpfs=None):
        self.build = os.path.abspath(build)
        self.quick = quick
        self.incwrap = os.path.join(self.build, "incwrap")
        self.baseline = os.path.join(self.build, "bench", "incwrap_baseline")
        self.corpus_tool = os.path.join(self.build, "bench", "incwrap_corpus")
        self.corpus_dir = os.path.join(self.build, "bench", "corpus")
        self.run_dir = self.run_folder(run_parent) if run_parent else os.path.join(self.build, "bench", "run")
        # The workloads again on tmpfs, where no writeback exists.
        self.tmpfs_dir = self.run_folder(tmpfs) if tmpfs and os.path.isdir(tmpfs) else None
        for tool in (self.incwrap, self.baseline, self.corpus_tool):
            if not os.access(tool, os.X_OK):
                sys.exit(f"{tool} is missing: run `make bench`")
        os.makedirs(self.corpus_dir, exist_ok=True)
        self.perf = yardsticks.perf_folder()
        if self.perf is None:
            log("no ../shared/perf/ with floor.c found: no floor.c, floorvar or gencorpus.py")
        self.floor = yardsticks.compile_tool(self.perf, "floor", self.build)
        self.floorvar = yardsticks.compile_tool(self.perf, "floorvar", self.build)
        self.clear()

    @staticmethod
    def run_folder(parent):
        """A directory of our own inside PARENT: it is removed after every run."""
        if not os.path.isdir(parent):
            sys.exit(f"{parent}: no such directory")
        return os.path.join(os.path.abspath(parent), "incwrap-bench-run")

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
        if tool == "over":
            return [self.floorvar, "over"], tree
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
        return ["incwrap", "baseline", "gapless", "exchange", "sed", "cp"] + self.floors()

    def floors(self):
        return (["floor"] if self.floor else []) + (["over"] if self.floorvar else [])

    def workloads(self, tools=None):
        reps = 3 if self.quick else 11
        tools = tools or self.tools()
        rows = []
        for mix, shares in MIXES:
            for label, files, lines in WORKLOADS:
                suffix = "" if shares is SHARES else "_every"
                template = self.corpus(f"w{files}x{lines}{suffix}", files, lines, shares=shares)
                log(f"workload {label}, {mix}, in {self.run_dir}: {reps} rounds")
                results = self.paired(template, tools, ["flat"], reps)
                rows.append((f"{label}, {mix}", {t: results[(t, "flat")] for t in tools}))
        return rows

    def workloads_on_tmpfs(self):
        """The workloads again with the copies on tmpfs: incwrap, the floors and sed."""
        if self.tmpfs_dir is None:
            return None
        kept, self.run_dir = self.run_dir, self.tmpfs_dir
        try:
            return self.workloads(["incwrap", "sed"] + self.floors())
        finally:
            self.clear()
            self.run_dir = kept

    def callgrind(self):
        """Instructions of whole runs: over the bench's 20 x 100,000 corpora and
        gencorpus.py's, beside floor.c's; and the price of an include line."""
        if shutil.which("valgrind") is None or shutil.which("faketime") is None:
            log("valgrind or faketime not found: no instruction counts")
            return None
        out = {"bench": [], "gencorpus": None, "price": None}
        tools = ["incwrap", "baseline"] + (["floor"] if self.floor else [])
        for mix, shares in MIXES[:1] if self.quick else MIXES:
            suffix = "" if shares is SHARES else "_every"
            template = self.corpus(f"w20x100000{suffix}", 20, 100000, shares=shares)
            size = sum(os.path.getsize(os.path.join(template, n)) for n in os.listdir(template))
            counts = {}
            for tool in tools:
                log(f"callgrind {tool}, 20 x 100,000, {mix}")
                counts[tool] = self.instructions(template, lambda root, tree: self.command(tool, "flat", root, tree))
            out["bench"].append((mix, size, counts))
        gen = yardsticks.gencorpus(self.perf, os.path.join(self.corpus_dir, "gencorpus"),
                                   yardsticks.GENCORPUS_FILES, yardsticks.GENCORPUS_LINES)
        if gen is None or not self.floor:
            return out
        src = os.path.join(gen, "src")
        size = sum(os.path.getsize(os.path.join(src, n)) for n in os.listdir(src))
        support = [f"-c={gen}/table.txt", f"-w={gen}/wrapper.txt"]
        incwrap = lambda root, tree: ([self.incwrap, "*.c"] + support, os.path.join(tree, "src"))
        floor = lambda root, tree: ([self.floor], os.path.join(tree, "src"))
        log("callgrind incwrap and floor.c, gencorpus.py 20 x 100,000")
        out["gencorpus"] = (size, {"incwrap": self.instructions(gen, incwrap), "floor": self.instructions(gen, floor)})
        # The include lines' price, with gencorpus.py's table and wrapper text.
        prices = os.path.join(self.corpus_dir, "prices")
        if not os.path.isdir(prices):
            yardsticks.price_corpora(prices)
        slots = yardsticks.PRICE_FILES * ((yardsticks.PRICE_LINES - 1) // yardsticks.PRICE_SPACING)
        counts = {}
        for variant in ("plain", "listed", "unlisted"):
            log(f"callgrind incwrap, include lines: {variant}")
            counts[variant] = self.instructions(os.path.join(prices, variant), incwrap)
        out["price"] = (slots, counts)
        return out

    def instructions(self, template, command):
        """Instructions of one run on a fresh copy of TEMPLATE; COMMAND(root,
        tree) gives its (argv, cwd)."""
        root, tree = self.fresh_copy(template, "flat")
        argv, cwd = command(root, tree)
        result = subprocess.run(["faketime", "2026-12-12 12:00:00", "valgrind", "--tool=callgrind",
                                 "--callgrind-out-file=/dev/null"] + argv, cwd=cwd, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, check=True)
        self.clear()
        for line in result.stderr.splitlines():
            if "Collected :" in line:
                return int(line.split(":")[-1])
        sys.exit(f"no instruction count from callgrind for {argv[0]}")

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


def workload_columns(tools):
    """The workload tables' columns for the programs TOOLS: (tool, heading) of
    the programs and ((numerator, denominator), heading) of the ratios."""
    programs = [("incwrap", "incwrap"), ("baseline", "baseline"), ("gapless", "baseline, gapless"),
                ("exchange", "baseline, exchange"), ("floor", "floor.c"), ("over", "floorvar over"),
                ("sed", "sed -i.bak"), ("cp", "cp -r")]
    quotients = [(("incwrap", "floor"), "incwrap/floor.c"), (("incwrap", "over"), "incwrap/over"),
                 (("incwrap", "baseline"), "incwrap/baseline"), (("incwrap", "gapless"), "incwrap/gapless"),
                 (("incwrap", "exchange"), "incwrap/exchange"), (("incwrap", "sed"), "incwrap/sed"),
                 (("floor", "sed"), "floor.c/sed"), (("baseline", "floor"), "baseline/floor.c")]
    programs = [p for p in programs if p[0] in tools]
    quotients = [q for q in quotients if q[0][0] in tools and q[0][1] in tools]
    return programs, quotients


def paired_median(cpu, a, b):
    return statistics.median(ratios(cpu[a], cpu[b]))


def workload_section(add, targets, work, where, on_tmpfs):
    """The CPU and wall tables of one set of workloads, and their targets:
    against floor.c on tmpfs; against floorvar over and sed elsewhere."""
    programs, quotients = workload_columns(set(work[0][1]))
    head = "| workload | " + " | ".join(name for _, name in programs + quotients) + " |"
    rule = "|---" * (head.count("|") - 1) + "|"
    for which, title in ((1, f"## Workloads {where} (CPU ms, user + system: median [min-max]; ratios: median of "
                             f"paired runs [min-max])"),
                         (0, "Wall time of the same runs (ms), noisy on a shared machine:")):
        add(title)
        add("")
        add(head)
        add(rule)
        for label, results in work:
            seconds = {t: [r[which] for r in runs] for t, runs in results.items()}
            add(workload_row(label, seconds, programs, quotients))
        add("")
    for label, results in work:
        workload_targets(targets, label, {t: [r[1] for r in runs] for t, runs in results.items()}, on_tmpfs)


def workload_targets(targets, label, cpu, on_tmpfs):
    if on_tmpfs:
        if "floor" in cpu:
            r = paired_median(cpu, "incwrap", "floor")
            targets.append((f"{label}, tmpfs: CPU at most {TARGET_TMPFS_FLOOR} x floor.c", f"{r:.2f}",
                            r <= TARGET_TMPFS_FLOOR))
        return
    if "over" in cpu:
        r = paired_median(cpu, "incwrap", "over")
        targets.append((f"{label}: CPU at most {TARGET_OVER} x floorvar over", f"{r:.2f}", r <= TARGET_OVER))
    r = paired_median(cpu, "incwrap", "sed")
    if not label.startswith("2,000 x 200"):
        targets.append((f"{label}: CPU at most {TARGET_SED} x sed -i.bak", f"{r:.2f}", r <= TARGET_SED))
    elif "floor" in cpu:
        limit = TARGET_SED_SMALL * paired_median(cpu, "floor", "sed")
        targets.append((f"{label}: CPU at most {TARGET_SED_SMALL} x floor.c's ratio to sed -i.bak ({limit:.2f})",
                        f"{r:.2f}", r <= limit))


def callgrind_section(add, targets, cg):
    """Instructions of whole runs against floor.c's, and the include lines' price."""
    add("")
    add("## Instructions (callgrind, whole runs)")
    add("")
    add("| corpus | bytes | incwrap | baseline | floor.c | incwrap/floor.c | baseline/floor.c |")
    add("|---|---|---|---|---|---|---|")

    def cell(counts, tool, size):
        return f"{counts[tool] / 1e6:.1f} M, {counts[tool] / size:.2f}/byte" if tool in counts else ""

    for mix, size, counts in cg["bench"]:
        row = f"| bench 20 x 100,000, {mix} | {size:,} | {cell(counts, 'incwrap', size)} | " \
              f"{cell(counts, 'baseline', size)} | {cell(counts, 'floor', size)} |"
        if "floor" in counts:
            ratio = counts["incwrap"] / counts["floor"]
            row += f" {ratio:.2f} | {counts['baseline'] / counts['floor']:.3f} |"
            targets.append((f"instructions, bench 20 x 100,000, {mix}: at most {TARGET_INSTR_BENCH} x floor.c",
                            f"{ratio:.2f}", ratio <= TARGET_INSTR_BENCH))
        add(row)
    if cg["gencorpus"]:
        size, counts = cg["gencorpus"]
        ratio = counts["incwrap"] / counts["floor"]
        add(f"| gencorpus.py 20 x 100,000 | {size:,} | {cell(counts, 'incwrap', size)} | | "
            f"{cell(counts, 'floor', size)} | {ratio:.2f} | |")
        targets.append((f"instructions, gencorpus.py 20 x 100,000: at most {TARGET_INSTR_GENCORPUS} x floor.c",
                        f"{ratio:.2f}", ratio <= TARGET_INSTR_GENCORPUS))
    if cg["price"]:
        slots, counts = cg["price"]
        listed = (counts["listed"] - counts["plain"]) / slots
        unlisted = (counts["unlisted"] - counts["plain"]) / slots
        add("")
        add(f"An include line's price: three corpora of {yardsticks.PRICE_FILES} x {yardsticks.PRICE_LINES:,} "
            f"lines alike but for {slots:,} lines, there plain, a listed include (replaced) or an unlisted one of the "
            f"same length; gencorpus.py's table and wrapper text. Whole runs: plain {counts['plain'] / 1e6:.1f} M, "
            f"listed {counts['listed'] / 1e6:.1f} M, unlisted {counts['unlisted'] / 1e6:.1f} M; an include line "
            f"costs over a plain line: listed {listed:.0f}, unlisted {unlisted:.0f} instructions.")
        targets.append((f"a replaced listed include over a plain line: at most {TARGET_LISTED_LINE} instructions",
                        f"{listed:.0f}", listed <= TARGET_LISTED_LINE))
        targets.append((f"an unlisted include over a plain line: at most {TARGET_UNLISTED_LINE} instructions",
                        f"{unlisted:.0f}", unlisted <= TARGET_UNLISTED_LINE))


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


def table(bench, load_before, work, tmpfs_work, scale, big, calls, cg):
    out = []
    add = out.append
    targets = []
    workload_section(add, targets, work, f"in {bench.run_dir} ({file_system(bench.run_dir).split()[0]})", False)
    if tmpfs_work:
        workload_section(add, targets, tmpfs_work, "on tmpfs", True)
    if cg:
        callgrind_section(add, targets, cg)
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
    parser.add_argument("--tmpfs", metavar="PATH", default="/dev/shm",
                        help="run the workloads again with the copies in PATH (default /dev/shm; '' for none)")
    args = parser.parse_args()
    bench = Bench(args.build, args.quick, args.dir, args.tmpfs)
    load_before = os.getloadavg()
    started = time.monotonic()
    work = bench.workloads()
    tmpfs_work = bench.workloads_on_tmpfs()
    scale = bench.scaling()
    big = bench.big_file()
    calls = bench.syscalls()
    cg = bench.callgrind()
    text = "\n".join(table(bench, load_before, work, tmpfs_work, scale, big, calls, cg))
    print(text)
    with open(os.path.join(bench.build, "bench", "results.md"), "w") as f:
        f.write(text + "\n")
    log(f"benchmark took {time.monotonic() - started:.0f} s; table in {bench.build}/bench/results.md")


if __name__ == "__main__":
    main()
