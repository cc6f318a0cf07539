#!/usr/bin/python3
"""The pace table from the raw outputs of bench/pace_side_by_side.sh.

Run: bench/pace_table.py OUT [PREFIX]

Ratios are pelm's over the reference's. Per row and build: the start rows give the lowest of the
runs' least ratios, the median of their medians and the highest of their greatest (each run
alternates nine starts of each program); CPU on line gives min / median / max of the runs'
ratios; the transaction rows give min / median / max of the runs' medians (the goal holds for
every run's median), with the extremes of the runs' own rounds or turns after them; the export
gives the lowest round ratio, the median of the runs' medians and the highest round ratio. The
load is the range of the one-minute load averages at the starts and ends of the runs.
"""

import glob
import os
import re
import statistics
import sys

SCALE = {"": 1.0, "k": 1e3, "M": 1e6, "m": 1e-3, "u": 1e-6}


def number(text):
    match = re.fullmatch(r"([-0-9.e+]+)([kMmu]?)", text)
    return float(match.group(1)) * SCALE[match.group(2)] if match else None


def counters(line):
    return {key: number(value) for key, value in re.findall(r"(\w+)=([-0-9.e+]+[kMmu]?)", line)}


def loads(text):
    return [float(m) for m in re.findall(r"load at (?:start|end): ([0-9.]+)", text)]


def parse_start(text, found):
    for line in text.splitlines():
        for case in ("EmptyUserFolder", "MillionRecords"):
            if line.startswith(case + "/"):
                found.setdefault(case, []).append(counters(line))


def parse_idle(text, found):
    for line in text.splitlines():
        if line.startswith("OnLineTcp"):
            found.setdefault("idle", []).append(counters(line))


def parse_link(text, found):
    where = None
    for line in text.splitlines():
        heading = re.match(r"(pty|127\.0\.0\.1), .*?(\d+)-register reads", line)
        if heading:
            where = ("pty" if heading.group(1) == "pty" else "tcp") + heading.group(2)
            continue
        if where is None or "ratio pelm/libmodbus" not in line:
            continue
        # The run's figure is the median of its rounds' (pty) or turns' (TCP) ratios, each the
        # two clients' times side by side.
        spread = re.search(r"\((?:rounds|turns) ([0-9.]+) / ([0-9.]+)(?: / ([0-9.]+))?", line)
        low = float(spread.group(1))
        if spread.group(3):
            median, high = float(spread.group(2)), float(spread.group(3))
        else:
            median = float(re.search(r"transaction: ([0-9.]+)", line).group(1))
            high = float(spread.group(2))
        found.setdefault(where, []).append({"median": median, "low": low, "high": high})
        where = None


def parse_export(text, found):
    match = re.search(r"rounds' ratios ([0-9.]+) / ([0-9.]+) / ([0-9.]+)", text)
    if match:
        low, median, high = (float(g) for g in match.groups())
        found.setdefault("export", []).append({"low": low, "median": median, "high": high})


PARSERS = {"start": parse_start, "idle": parse_idle, "link": parse_link, "export": parse_export}


def gather(out, prefix, tag):
    found = {}
    load = []
    failed = []
    for path in sorted(glob.glob(os.path.join(out, f"{prefix}-*-{tag}-r*.txt"))):
        row = os.path.basename(path)[len(prefix) + 1 :].split("-")[0]
        with open(path, errors="replace") as handle:
            text = handle.read()
        load += loads(text)
        if "# status 0," not in text:
            failed.append(os.path.basename(path))
        PARSERS[row](text, found)
    return found, load, failed


def spread(values):
    return f"{min(values):.2f} / {statistics.median(values):.2f} / {max(values):.2f}"


def start_cell(runs):
    cell = (
        f"{min(r['ratio_min'] for r in runs):.2f} / "
        f"{statistics.median(r['ratio_median'] for r in runs):.2f} / "
        f"{max(r['ratio_max'] for r in runs):.2f}"
    )
    pelm = statistics.median(r["pelm_ms"] for r in runs)
    bare = statistics.median(r["bare_ms"] for r in runs)
    read = statistics.median(r["read_mb"] for r in runs)
    return f"{cell} ({pelm:.0f} ms vs {bare:.0f} ms; {read:.1f} MB read; {len(runs)} runs)"


def link_cell(runs):
    medians = [r["median"] for r in runs]
    return (
        f"{spread(medians)} (runs' medians; rounds {min(r['low'] for r in runs):.2f}"
        f"–{max(r['high'] for r in runs):.2f}; {len(runs)} runs)"
    )


def cells(found):
    table = {}
    if "EmptyUserFolder" in found:
        table["empty"] = start_cell(found["EmptyUserFolder"])
    if "MillionRecords" in found:
        runs = found["MillionRecords"]
        db = statistics.median(r["db_mb"] for r in runs)
        table["big"] = start_cell(runs) + f", pelm.db {db:.0f} MB"
    if "idle" in found:
        ratios = [r["ratio"] for r in found["idle"]]
        cpu = statistics.median(r["cpu_percent"] for r in found["idle"])
        timer = statistics.median(r["timer_cpu_percent"] for r in found["idle"])
        table["idle"] = (
            f"{spread(ratios)} ({cpu:.2f} % vs {timer:.2f} % of a core; {len(ratios)} runs)"
        )
    for key in ("pty10", "pty125", "tcp10", "tcp125"):
        if key in found:
            table[key] = link_cell(found[key])
    if "export" in found:
        runs = found["export"]
        table["export"] = (
            f"{min(r['low'] for r in runs):.2f} / "
            f"{statistics.median(r['median'] for r in runs):.2f} / "
            f"{max(r['high'] for r in runs):.2f} ({len(runs)} runs)"
        )
    return table


ROWS = [
    ("empty", "start to first window, empty user folder, vs a bare Qt window", "≤ 1.5"),
    ("big", "start to first window with a 156 MB `pelm.db`", "the same as empty"),
    ("idle", "CPU on line, one Pelm over TCP, vs a bare 20 ms Qt timer", "≤ 1.5"),
    ("pty10", "one transaction vs libmodbus, pty, 10 registers", "≤ 1.1 in every run"),
    ("pty125", "one transaction vs libmodbus, pty, 125 registers", "≤ 1.1 in every run"),
    ("tcp10", "one transaction vs libmodbus, TCP, 10 registers", "≤ 1.1 in every run"),
    ("tcp125", "one transaction vs libmodbus, TCP, 125 registers", "≤ 1.1 in every run"),
    ("export", "text export, 250 k rows, vs plain C (byte-identical)", "≤ 1.2"),
]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    out = sys.argv[1]
    prefix = sys.argv[2] if len(sys.argv) > 2 else "pace"
    before, before_load, before_failed = gather(out, prefix, "before")
    after, after_load, after_failed = gather(out, prefix, "after")
    before_cells = cells(before)
    after_cells = cells(after)
    print("| What | Before (min / median / max) | After (min / median / max) | Goal |")
    print("|---|---|---|---|")
    for key, what, goal in ROWS:
        if key in before_cells or key in after_cells:
            print(f"| {what} | {before_cells.get(key, '—')} | {after_cells.get(key, '—')} | {goal} |")
    everything = before_load + after_load
    if everything:
        print(
            f"\nLoad (one-minute average at each run's start and end): "
            f"{min(everything):.1f}–{max(everything):.1f}, median "
            f"{statistics.median(everything):.1f}, on {os.cpu_count()} cores."
        )
    for tag, failed in (("before", before_failed), ("after", after_failed)):
        if failed:
            print(f"Runs of {tag} that did not end with status 0: {', '.join(failed)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
