#!/usr/bin/env python3
"""Whole-process runs of printer-settings beside two bare Qt programs, measured in one run.

    bench-processes.py [BUILD_DIR] [--benchmarks DIR] [--system FILE]
      BUILD_DIR: the release tree (default build-bench); BENCH_RUNS: runs of each (default 30)
      DIR: the benchmarks' JSON output (<name>_bench.json), whose figures open the table
      FILE: the output of scripts/bench-system.sh, whose figure ends the table

Each program is started many times (after one run that is not counted), the programs in
turns, a few runs each, so that all of them meet the machine's ups and downs alike. A run's wall time is
taken from just before its start until it has been reaped; its processor time (user + system)
and its peak resident memory come from wait4(); bench/process_runner starts
them, being much smaller than any of them (a started process's peak memory counts what its
starter had when it forked). Prints one line per
measurement, then a Markdown table (what, figure, goal, ratio) that README.md's Performance
table is copied from.

The pauses the program must make are on the platform clock and are subtracted where a goal
says so; they are derived below from the scheme's own settings and the program's fixed waits:
  - before every read of an exchange, the scheme's SleepBeforeRead (ms);
  - an exchange that clears the printer's input first (ClearBeforeReadMenu=1 for the menu's
    first exchange) reads five times with a 10 ms time-out and once with 20 ms, which a
    silent printer lets run out, then waits 20 ms: 90 ms;
  - the main view, after its read, lets the printer settle: 51 rounds of a 10 ms sleep, 510 ms.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import zlib

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_parser = argparse.ArgumentParser(description="Whole-process runs beside bare Qt programs.")
_parser.add_argument("build", nargs="?", default=os.path.join(REPO, "build-bench"))
_parser.add_argument("--benchmarks", help="folder of the benchmarks' JSON output")
_parser.add_argument("--system", help="output of scripts/bench-system.sh")
ARGS = _parser.parse_args()
BUILD = os.path.abspath(ARGS.build)
RUNS = int(os.environ.get("BENCH_RUNS", "30"))

PROGRAM = os.path.join(BUILD, "src", "printer-settings")
BARE_CORE = os.path.join(BUILD, "bench", "bare_core")
BARE_WIDGETS = os.path.join(BUILD, "bench", "bare_widgets")
RUNNER = os.path.join(BUILD, "bench", "process_runner")

RESET_FIRST_PAUSE_MS = 5 * 10 + 20 + 20
SETTLING_PAUSE_MS = 51 * 10
# A menu payload too large for the first read's reply comes in a second read, which takes at
# most one buffer: the largest menu packs to this many bytes.
MENU_BUFFER_BYTES = 32768
MENU_HEADER_BYTES = 16
# A menu reply that fits the first read holds an 11-byte head, the payload and one more byte.
MENU_FIRST_READ_BYTES = 32767


def fail(text):
    print(f"bench-processes: {text}", file=sys.stderr)
    sys.exit(1)


# ---- files -------------------------------------------------------------------------------

def scheme_bytes(text):
    """A scheme as the program carries it: UTF-16LE with its byte-order mark, CR LF lines."""
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    return b"\xff\xfe" + text.encode("utf-16-le")


def demo_scheme(name):
    with open(os.path.join(REPO, "resources", "schemes", name + ".ini"), encoding="utf-8") as f:
        return f.read()


def set_key(text, key, value):
    changed, count = re.subn(rf"(?m)^{key}=.*$", f"{key}={value}", text, count=1)
    if count != 1:
        fail(f"the scheme has no {key}")
    return changed


def key_of(text, key):
    match = re.search(rf"(?m)^{key}=(\d+)", text)
    if not match:
        fail(f"the scheme has no {key}")
    return int(match.group(1))


def sections(text):
    """[(name, lines)] in file order; lines before the first section are dropped."""
    result = []
    for line in text.splitlines():
        header = re.match(r"^\[(.+)\]\s*$", line)
        if header:
            result.append((header.group(1), []))
        elif result and line and not line.startswith(";"):
            result[-1][1].append(line)
    return result


LISTS = [("BaseSection", "BaseItem", "BaseItem"),
         ("AdvanceSection", "AdvanceItem", "AdvanceItem"),
         ("MaintenanceSection", "MaintenanceItem", "MaintenanceItem"),
         ("SubGroup01", "SubGroup01Item", "SubGroup01Item"),
         # The demo scheme has no second sub-group: its items are made from the first's.
         ("SubGroup02", "SubGroup02Item", "SubGroup01Item"),
         ("SubGroup64", "SubGroup64Item", "SubGroup64Item")]


def scaled_scheme(text, factor):
    """The demo scheme with `factor` times its items, each a copy of one of the demo's items
    of the same list. The basic page keeps to the 255 items one read request can name (each
    its own code); the rest of the items go to the other lists."""
    parts = dict(sections(text))
    templates = {}
    demo_items = 0
    for section, prefix, source in LISTS:
        if section in parts:
            count = int(re.search(r"ItemCount=(\d+)", "\n".join(parts[section])).group(1))
            templates[source] = [parts[f"{prefix}{n:02d}"] for n in range(1, count + 1)]
            demo_items += count
    total = demo_items * factor
    counts = {"BaseSection": min(255, len(templates["BaseItem"]) * factor)}
    others = [section for section, _, _ in LISTS if section != "BaseSection"]
    rest = total - counts["BaseSection"]
    for i, section in enumerate(others):
        counts[section] = rest // len(others) + (1 if i < rest % len(others) else 0)
    if max(counts.values()) > 10000:
        fail("a list would pass the loader's limit of 10,000 items")

    out = []
    listed = {section for section, _, _ in LISTS}
    for section, prefix, _ in LISTS:
        if section in parts:
            listed.update(f"{prefix}{n:02d}" for n in range(1, len(templates[prefix]) + 1))
    keep = [name for name, _ in sections(text) if name not in listed]
    for name in keep:
        out.append(f"[{name}]")
        out.extend(parts[name])
        out.append("")
    for section, prefix, source in LISTS:
        out += [f"[{section}]", f"ItemCount={counts[section]}", ""]
        for n in range(1, counts[section] + 1):
            lines = templates[source][(n - 1) % len(templates[source])]
            if section == "BaseSection":
                code = f"{n - 1:02X}"
                lines = [f"GetInstruction={code}" if l.startswith("GetInstruction=") else
                         f"SetInstruction=1B 1D 1E 05 04 {code}" if l.startswith("SetInstruction=")
                         else l for l in lines]
            out.append(f"[{prefix}{n:02d}]")
            out.extend(lines)
            out.append("")
    return "\n".join(out) + "\n", total


def largest_menu():
    """Menu text whose packed payload is as large as the menu buffers take, 32,768 bytes: items
    with titles of random-looking letters, so that it packs poorly, then a closing note whose
    length is tuned to the byte. Returns (text, payload bytes)."""
    def items(count):
        state = 12345
        lines = ["[BaseSection]", f"ItemCount={min(count, 255)}", ""]
        for n in range(1, count + 1):
            words = []
            for _ in range(6):
                state = (state * 1103515245 + 12345) & 0xFFFFFFFF
                words.append(format(state, "x"))
            lines += [f"[BaseItem{n:02d}]", f"Name=Item{n}", f"Title.EN={' '.join(words)}",
                      f"GetInstruction={n & 0xFF:02X}", "RuleType=ENUM", "Rule.EN=0=Off\\r1=On", ""]
        return "\r\n".join(lines).encode("ascii")

    def payload(text):
        return MENU_HEADER_BYTES + len(zlib.compress(text, 9))

    low, high = 1, 1
    while payload(items(high)) <= MENU_BUFFER_BYTES:
        low, high = high, high * 2
    while high - low > 1:
        middle = (low + high) // 2
        if payload(items(middle)) <= MENU_BUFFER_BYTES:
            low = middle
        else:
            high = middle
    text = items(low)
    noise = bytes(33 + (n * 7919 + (n * n) % 89) % 94 for n in range(4096))
    best = text
    for length in range(0, len(noise)):
        candidate = text + b"\r\n;" + noise[:length]
        size = payload(candidate)
        if size > MENU_BUFFER_BYTES:
            break
        best = candidate
        if size == MENU_BUFFER_BYTES:
            break
    return best, payload(best)


# ---- benchmarks ---------------------------------------------------------------------------

def benchmark_ms(folder, program, name, field="real_time"):
    """A benchmark's time per iteration in ms, from its JSON output (the fastest of its
    repetitions when it was repeated): wall time, or with field "cpu_time" the processor time
    of the benchmark's thread (steadier on a busy machine, and all of the time for work that
    stays on one thread)."""
    path = os.path.join(folder, program + ".json")
    try:
        with open(path, encoding="utf-8") as f:
            entries = json.load(f)["benchmarks"]
    except (OSError, ValueError, KeyError):
        fail(f"no benchmark output in {path}")
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    runs = [e for e in entries
            if e.get("name") == name and e.get("run_type", "iteration") == "iteration"]
    if not runs:
        fail(f"{program} has no {name}")
    for entry in runs:
        if entry.get("error_occurred"):
            fail(f"{program} {name}: {entry.get('error_message', 'failed')}")
    # The fastest repetition: a busy moment of the machine only ever adds time.
    return min(entry[field] * scale[entry["time_unit"]] for entry in runs)


def benchmark_rows(folder):
    load = [benchmark_ms(folder, "scheme_load_bench", f"BM_LoadSchemeLists/{n}", "cpu_time")
            for n in (255, 2550, 10000)]
    exchange = benchmark_ms(folder, "driver_channel_bench", "BM_DriverExchange")
    return [
        ("scheme load, 6 × 255 items (processor time)", f"{load[0]:.2f} ms", "< 2 ms", ""),
        ("scheme load, 10 × the items", f"{load[1]:.1f} ms", "≤ 11 × the time",
         f"{load[1] / load[0]:.1f} ×"),
        (f"scheme load, {10000 / 255:.0f} × the items (the 10,000-item limit)",
         f"{load[2]:.1f} ms", "≤ 42 × the time", f"{load[2] / load[0]:.1f} ×"),
        ("parsing a 255-item page reply (processor time)",
         f"{benchmark_ms(folder, 'values_bench', 'BM_PageReplyParse', 'cpu_time'):.4f} ms", "",
         ""),
        ("menu download in process, largest menu, no pauses",
         f"{benchmark_ms(folder, 'values_bench', 'BM_MenuDownload'):.1f} ms", "", ""),
        ("driver-channel exchange, printer without latency", f"{exchange:.3f} ms", "< 0.05 ms",
         ""),
        ("snapshot export / compare, 15 items, as processes",
         f"{benchmark_ms(folder, 'snapshot_runs_bench', 'BM_Export/iterations:40/real_time'):.1f} / "
         f"{benchmark_ms(folder, 'snapshot_runs_bench', 'BM_Compare/iterations:40/real_time'):.1f}"
         " ms (mean)", "", ""),
    ]


# ---- runs --------------------------------------------------------------------------------

class Measure:
    """One program's runs, filled in by Plan.run."""

    def __init__(self, name, argv, env, runs, status):
        self.name, self.argv, self.env, self.runs, self.status = name, argv, env, runs, status
        self.walls, self.cpus, self.rss = [], [], []

    @property
    def median(self):
        return statistics.median(self.walls)

    @property
    def best(self):
        return min(self.walls)

    @property
    def cpu(self):
        return statistics.median(self.cpus)

    @property
    def peak_mb(self):
        return max(self.rss) / 1024.0

    def line(self):
        return (f"{self.name}: {len(self.walls)} runs, wall median {self.median:.1f} ms, "
                f"best {self.best:.1f} ms, worst {max(self.walls):.1f} ms; processor "
                f"{self.cpu:.1f} ms (median); peak memory {self.peak_mb:.1f} MB")


def run_many(argv, env, runs):
    """[(exit status, wall ms, processor ms, peak KB)] of `runs` runs, from the small runner."""
    done = subprocess.run([RUNNER, str(runs)] + argv, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"the runner failed: {done.stderr.strip()}")
    result = []
    for line in done.stdout.split("\n"):
        if line:
            code, wall, cpu, peak = (int(field) for field in line.split())
            result.append((code, wall / 1000.0, cpu / 1000.0, peak))
    return result


class Plan:
    """The measurements of one run, taken in turns: each round runs every program a few
    times, so that the machine's ups and downs fall on all of them alike and the ratios
    compare programs measured at the same time."""

    ROUNDS = 5

    def __init__(self):
        self.measures = []

    def measure(self, name, argv, env, runs=RUNS, status=0):
        m = Measure(name, argv, env, runs, status)
        self.measures.append(m)
        return m

    def batch(self, m, runs):
        results = run_many(m.argv, m.env, runs)
        for code, _, _, _ in results:
            if code != m.status:
                fail(f"{m.name}: {' '.join(m.argv)} ended with {code}, not {m.status}")
        log = m.env.get("PRINTER_SETTINGS_DIALOG_LOG")
        if log and os.path.exists(log) and os.path.getsize(log) > 0:
            with open(log, encoding="utf-8", errors="replace") as f:
                fail(f"{m.name}: the program showed a message: {f.read().strip()}")
        return results

    def run(self):
        # One run of each first, not counted: files made on a first run, caches warmed.
        for m in self.measures:
            self.batch(m, 1)
        for round_ in range(self.ROUNDS):
            for m in self.measures:
                share = m.runs // self.ROUNDS + (1 if round_ < m.runs % self.ROUNDS else 0)
                for _, wall, cpu, peak in self.batch(m, share) if share else []:
                    m.walls.append(wall)
                    m.cpus.append(cpu)
                    m.rss.append(peak)
        for m in self.measures:
            print(m.line(), flush=True)


# ---- the site ----------------------------------------------------------------------------

def main():
    for path in (PROGRAM, BARE_CORE, BARE_WIDGETS, RUNNER):
        if not os.access(path, os.X_OK):
            fail(f"{path} is missing: build {BUILD} first")

    work = tempfile.mkdtemp(prefix="ps-bench-")
    # The runtime folder, where the work files go, is a memory file system in a desktop session
    # (/run/user/<uid>): the runs get one in /dev/shm where the machine has it.
    shm = "/dev/shm"
    runtime = (tempfile.mkdtemp(prefix="ps-bench-run-", dir=shm)
               if os.path.isdir(shm) and os.access(shm, os.W_OK) else work)
    try:
        run(work, runtime)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def run(work, runtime):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PRINTER_SETTINGS_SITE")}
    env.update(TMPDIR=work, XDG_RUNTIME_DIR=runtime, XDG_STATE_HOME=os.path.join(work, "state"),
               PRINTER_SETTINGS_DIALOG_LOG=os.path.join(work, "dialogs.log"),
               PRINTER_SETTINGS_PLATFORM="sim")
    # Message boxes go to the dialog log, which must stay empty: a run that shows one failed.
    widgets_env = dict(env, QT_QPA_PLATFORM="offscreen")

    # The demo printer with a printer that answers at once; the same with 100 times the items;
    # the demo menu printer holding the largest menu, with its own pauses and without any.
    demo = demo_scheme("VD-240_Settings.Dat")
    write(os.path.join(work, "Fast_Settings.Dat"), scheme_bytes(set_key(demo, "SleepBeforeRead", 0)))
    large, large_items = scaled_scheme(set_key(demo, "SleepBeforeRead", 0), 100)
    write(os.path.join(work, "Large_Settings.Dat"), scheme_bytes(large))
    menu_scheme = demo_scheme("VD-240M_Settings.Dat")
    write(os.path.join(work, "Menu_Settings.Dat"), scheme_bytes(menu_scheme))
    quiet_menu = set_key(set_key(menu_scheme, "SleepBeforeRead", 0), "ClearBeforeReadMenu", 0)
    write(os.path.join(work, "QuietMenu_Settings.Dat"), scheme_bytes(quiet_menu))
    menu, payload = largest_menu()
    write(os.path.join(work, "menu.txt"), menu)

    # One site file a printer, so that a run pays only for its own printer. The program finds
    # a printer's scheme by the model its driver names: "<model>_Settings.Dat".
    site_env = {}
    for model, device_scheme, extra in [
            ("Fast", "Fast_Settings.Dat", ""),
            ("Large", "Large_Settings.Dat", ""),
            ("Menu", "VD-240_Settings.Dat", "Menu=menu.txt\nModelName=VD-240M"),
            ("QuietMenu", "VD-240_Settings.Dat", "Menu=menu.txt\nModelName=VD-240M")]:
        site = ["[Site]", f"DriverDirectory=drivers-{model}", "",
                f"[Printer.{model}]", "Port=USB001", f"Driver=Veltrani {model}",
                f"Scheme={model}_Settings.Dat", "",
                "[Device.d]", "Port=USB001", "DeviceFile=dev", f"Scheme={device_scheme}", extra, ""]
        path = os.path.join(work, f"site-{model}.ini")
        write(path, "\n".join(site).encode())
        site_env[model] = dict(env, PRINTER_SETTINGS_SITE=path)
    view_env = dict(site_env["Fast"], QT_QPA_PLATFORM="offscreen",
                    PRINTER_SETTINGS_QUIT_AFTER_SHOW="1")

    demo_sleep = key_of(demo, "SleepBeforeRead")
    # The model query, the menu read, and a second read when the payload does not fit the first.
    menu_reads = 2 if 11 + payload + 1 <= MENU_FIRST_READ_BYTES else 3
    menu_pause = menu_reads * key_of(menu_scheme, "SleepBeforeRead") + \
        (RESET_FIRST_PAUSE_MS if key_of(menu_scheme, "ClearBeforeReadMenu") else 0)

    load = ", ".join(f"{x:.2f}" for x in os.getloadavg())
    print(f"whole-process runs, {RUNS} each, on {os.cpu_count()} cores, load average {load}")
    plan = Plan()
    core = plan.measure("bare Qt Core program", [BARE_CORE], env)
    widgets = plan.measure("bare Qt Widgets window (offscreen)", [BARE_WIDGETS], widgets_env)
    fast = plan.measure("mode 101, demo printer's scheme with SleepBeforeRead=0",
                   [PROGRAM, "Fast", "101"], site_env["Fast"])
    as_is = plan.measure(f"mode 101, built-in demo site as it is (SleepBeforeRead={demo_sleep})",
                    [PROGRAM, "Demo Printer", "101"], env)
    big = plan.measure(f"mode 101, {large_items} items ({len(scheme_bytes(large)) // 1024} KB scheme)",
                  [PROGRAM, "Large", "101"], site_env["Large"], runs=max(5, RUNS // 3))
    menu102 = plan.measure(f"mode 102, {payload}-byte menu payload, the demo menu printer's "
                      f"settings ({menu_pause} ms of pauses)", [PROGRAM, "Menu", "102"], site_env["Menu"])
    quiet102 = plan.measure(f"mode 102, {payload}-byte menu payload, no pauses",
                       [PROGRAM, "QuietMenu", "102"], site_env["QuietMenu"])
    view = plan.measure(f"main view up, offscreen ({SETTLING_PAUSE_MS} ms settling pause)",
                   [PROGRAM, "Fast"], view_env, runs=max(5, RUNS // 3))

    plan.run()

    def ms(m):
        return f"{m.median:.1f} ms (best {m.best:.1f}); CPU {m.cpu:.1f} ms; {m.peak_mb:.1f} MB"

    rows = [
        ("bare Qt Core start", ms(core), "", ""),
        ("bare Qt Widgets window start", ms(widgets), "", ""),
        ("mode 101, printer answering at once", ms(fast), "≤ 1.5 × Core, ≤ 40 ms, < 20 MB",
         f"{fast.median / core.median:.2f} × Core (best {fast.best / core.best:.2f}; "
         f"CPU {fast.cpu / core.cpu:.2f})"),
        (f"mode 101, demo site as is ({demo_sleep} ms pause)", ms(as_is), "",
         f"{as_is.median / core.median:.2f} × Core (CPU {as_is.cpu / core.cpu:.2f})"),
        (f"mode 101, scheme of {large_items} items", ms(big), "< 30 MB",
         f"{big.peak_mb / fast.peak_mb:.2f} × the memory of the demo scheme"),
        (f"mode 102, {payload}-byte menu, minus {menu_pause} ms pauses",
         f"{menu102.median - menu_pause:.1f} ms (best {menu102.best - menu_pause:.1f}); "
         f"CPU {menu102.cpu:.1f} ms; {menu102.peak_mb:.1f} MB",
         "≤ 20 ms", f"{(menu102.median - menu_pause) / core.median:.2f} × Core; "
         f"{menu102.median - menu_pause - core.median:.1f} ms beyond a bare Qt Core start"),
        (f"mode 102, {payload}-byte menu, no pauses", ms(quiet102), "≤ 20 ms",
         f"{quiet102.median / core.median:.2f} × Core (CPU {quiet102.cpu / core.cpu:.2f}); "
         f"{quiet102.median - core.median:.1f} ms beyond a bare Qt Core start"),
        (f"main view up, minus {SETTLING_PAUSE_MS} ms settling",
         f"{view.median - SETTLING_PAUSE_MS:.1f} ms (best {view.best - SETTLING_PAUSE_MS:.1f}); "
         f"CPU {view.cpu:.1f} ms; {view.peak_mb:.1f} MB", "≤ 1.35 × Widgets",
         f"{(view.median - SETTLING_PAUSE_MS) / widgets.median:.2f} × Widgets "
         f"(best {(view.best - SETTLING_PAUSE_MS) / widgets.best:.2f}; "
         f"CPU {view.cpu / widgets.cpu:.2f})"),
    ]
    if ARGS.benchmarks:
        rows = benchmark_rows(ARGS.benchmarks) + rows
    if ARGS.system:
        with open(ARGS.system, encoding="utf-8") as f:
            line = f.read().strip().splitlines()[-1]
        match = re.search(r"CUPS queue ([\d.]+) ms, simulated site ([\d.]+) ms.*ratio ([\d.]+)", line)
        if not match:
            fail(f"bench-system.sh said: {line}")
        rows.append(("mode 101 through a private CUPS server / the simulated site (mean)",
                     f"{match.group(1)} / {match.group(2)} ms", "", f"{match.group(3)} ×"))
    print()
    print(f"Load average at the end: {', '.join(f'{x:.2f}' for x in os.getloadavg())}. "
          f"Benchmarks: time per iteration. Processes: median wall of {RUNS} runs (the scheme of "
          f"{large_items} items and the main view {max(5, RUNS // 3)}) and the best, median "
          "processor time, highest peak memory.")
    print()
    print("| What | Figure | Goal | Ratio |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
