#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The refresh over a folder of Paradox or dBASE tables, against the SQLite file
holding the same rows: writes its table into the benchmarks page.

usage: tables_folder.py --mode full|quick|smoke --build DIR --work DIR --docs DIR [--entries N ...]

Each folder is written from the SQLite sample by the fixture writers
(tools/plataora-paradox-tables, tools/dbase_tables.py). Every run is a fresh
process (bench/window_run.cpp), timing:
  - the first read: the first refresh, which copies the tables into the
    in-memory database and runs the queries there;
  - the unchanged refresh: a second refresh in the same process, the files
    unchanged, against the SQLite file's second refresh;
  - the tables alone, without the window: the copy, and one check that finds
    them unchanged (every file read and digested once);
with the process's peak memory (ru_maxrss) and what stays resident afterwards.
The page's section is replaced, or added where the page has none.
"""
import argparse
import os
import re
import subprocess
import sys
import threading
import time

# (sizes, repeats): full adds the large folders, which take the writers long.
MODES = {"full": ((100_000, 1_000_000), 3), "quick": ((100_000,), 3), "smoke": ((300,), 1)}
HERE = os.path.dirname(os.path.abspath(__file__))
TARGET_FIRST = 3.0  # the first read against the SQLite file's first refresh
TARGET_AGAIN = 1.3  # the unchanged refresh against the SQLite file's second refresh
SECTION = "## Paradox and dBASE tables: refresh against the SQLite file"


def run_bench(build, *args):
    out = subprocess.run([os.path.join(build, "bench", "plataora-bench-window"), *args],
                         check=True, capture_output=True, text=True).stdout.strip()
    return {k: float(v) for k, v in re.findall(r"(\w+)=([-\d.]+)", out)}, out


def repeated(build, repeats, *args):
    """The figures of each run, and the first run's line as printed."""
    runs = [run_bench(build, *args) for _ in range(repeats)]
    return [r for r, _ in runs], runs[0][1]


def write_folders(build, root, entries, timings):
    folders = {kind: os.path.join(root, kind) for kind in ("sqlite", "paradox", "dbase")}
    for folder in folders.values():
        os.makedirs(folder, exist_ok=True)
    database = os.path.join(folders["sqlite"], "Ravelis.db")
    sample = os.path.join(build, "tools", "plataora-sample")
    subprocess.run([sample, "--sqlite", database, "--entries", str(entries)], check=True, capture_output=True)
    columns = subprocess.run([sample, "--columns"], check=True, capture_output=True, text=True).stdout
    # The two writers run side by side (each takes one core); each is timed on its own.
    commands = {
        "paradox": [os.path.join(build, "tools", "plataora-paradox-tables"), "--sqlite", database,
                    "--out", os.path.join(folders["paradox"], "Tabele")],
        "dbase": ["/usr/bin/python3", os.path.join(HERE, "..", "tools", "dbase_tables.py"), columns, database,
                  os.path.join(folders["dbase"], "Tabele")],
    }

    def write(kind):
        start = time.monotonic()
        subprocess.run(commands[kind], check=True)
        timings[kind] = time.monotonic() - start

    writers = [threading.Thread(target=write, args=(kind,)) for kind in commands]
    for writer in writers:
        writer.start()
    for writer in writers:
        writer.join()
    if set(timings) != set(commands):
        sys.exit("tables folder: a table writer failed")
    for kind in ("paradox", "dbase"):
        with open(os.path.join(folders[kind], "Ravelis.ini"), "w") as f:
            f.write("[BAZA]\r\nConexiune=%s:Tabele\r\n" % kind)
    return folders


def folder_bytes(folder):
    tables = os.path.join(folder, "Tabele")
    return sum(os.path.getsize(os.path.join(tables, name)) for name in os.listdir(tables))


def measure(build, folders, repeats):
    figures = {}
    for kind, folder in folders.items():
        first, shown = repeated(build, repeats, folder, "refresh")
        again, _ = repeated(build, repeats, folder, "refresh-again")
        row = {
            "first": min(r["seconds"] for r in first),
            "again": min(r["seconds"] for r in again),
            "first_peak_mb": max(r["peak_kb"] for r in first) / 1024,
            "again_peak_mb": max(r["peak_kb"] for r in again) / 1024,
            "held_mb": max(r["held_kb"] for r in first) / 1024,
            "rows": (first[0]["rows1"], first[0]["rows2"]),
        }
        print("tables folder: %s %s" % (kind, shown))
        if kind != "sqlite":
            alone, shown = repeated(build, repeats, "--tables", kind, os.path.join(folder, "Tabele"))
            row["copy"] = min(r["copy_s"] for r in alone)
            row["check"] = min(r["check_s"] for r in alone)
            row["copy_peak_mb"] = max(r["peak_kb"] for r in alone) / 1024
            row["copy_held_mb"] = max(r["held_kb"] for r in alone) / 1024
            row["file_mb"] = folder_bytes(folder) / 1e6
            print("tables folder: %s alone %s" % (kind, shown))
        figures[kind] = row
    for kind in ("paradox", "dbase"):
        if figures[kind]["rows"] != figures["sqlite"]["rows"]:
            sys.exit("tables folder: the %s folder's grids differ from the SQLite file's: %s against %s"
                     % (kind, figures[kind]["rows"], figures["sqlite"]["rows"]))
    return figures


def verdict(ratio, target, why):
    if ratio <= target:
        return "%.2f (met)" % ratio
    return "%.2f (missed: %s)" % (ratio, why)


def table_lines(results, repeats, load, writer_seconds):
    lines = [
        SECTION,
        "",
        "Generated by `bench/tables_folder.py` (%s, best of %d, highest one-minute load %s). The window's refresh "
        "over a folder of tables, which copies the columns the queries use into a private in-memory SQLite "
        "database and runs the queries there, against the same window over the SQLite file holding the same "
        "rows. *First read*: the first refresh of a fresh process. *Unchanged*: a second refresh in the same "
        "process with the files unchanged, against the SQLite file's second refresh; the tables are read and "
        "digested, not copied again. Targets: a first read within %.1f× the SQLite file's first refresh, an "
        "unchanged refresh within %.1f× its second. *Copy* and *check* are the tables alone, without the "
        "window: copying them in, and one check that finds them unchanged (every file read and digested "
        "once). Memory is the process's peak (ru_maxrss) and what stays resident after the first read; the "
        "window alone holds about 37 MB before its first refresh."
        % (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), repeats, load, TARGET_FIRST, TARGET_AGAIN),
        "",
        "| tables | entries | files MB | first read s | SQLite first s | first ratio (≤ %.1f) | unchanged s | "
        "SQLite again s | unchanged ratio (≤ %.1f) | copy s | check s | peak MB (SQLite) | resident after MB |"
        % (TARGET_FIRST, TARGET_AGAIN),
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for entries, figures in results:
        sqlite = figures["sqlite"]
        for kind, name in (("paradox", "Paradox"), ("dbase", "dBASE")):
            f = figures[kind]
            first_ratio = f["first"] / sqlite["first"]
            again_ratio = f["again"] / sqlite["again"]
            # What the refresh adds beyond the copy (or the check) is the queries, as over the file.
            first_why = "copying the tables in alone takes %.2f s, %.1f× the SQLite file's whole refresh" % (
                f["copy"], f["copy"] / sqlite["first"])
            checks = (f["again"] - sqlite["again"]) / f["check"] if f["check"] > 0 else 0
            again_why = ("one check reads and digests %.0f MB in %.3f s, and the refresh costs %.1f checks' "
                         "time more than the file's" % (f["file_mb"], f["check"], checks))
            lines.append("| %s | %s | %.0f | %.3f | %.3f | %s | %.3f | %.3f | %s | %.3f | %.3f | %.0f (%.0f) | %.0f |" % (
                name, "%dk" % (entries // 1000) if entries < 1_000_000 else "%dM" % (entries // 1_000_000),
                f["file_mb"], f["first"], sqlite["first"], verdict(first_ratio, TARGET_FIRST, first_why),
                f["again"], sqlite["again"], verdict(again_ratio, TARGET_AGAIN, again_why), f["copy"], f["check"],
                f["first_peak_mb"], sqlite["first_peak_mb"], f["held_mb"]))
    lines.append("")
    lines.append("Writing the folders from the SQLite file took (the two writers side by side): " + "; ".join(
        "%s: Paradox %.0f s (`tools/plataora-paradox-tables`, through pxlib), dBASE %.0f s "
        "(`tools/dbase_tables.py`, through python3-dbf)" % (
            "%dk" % (entries // 1000) if entries < 1_000_000 else "%dM" % (entries // 1_000_000),
            writer_seconds[entries]["paradox"], writer_seconds[entries]["dbase"]) for entries, _ in results) + ".")
    return lines


def replace_section(path, lines):
    text = open(path).read() if os.path.exists(path) else "# Benchmarks\n"
    start = text.find(SECTION)
    if start < 0:
        text = text.rstrip("\n") + "\n\n" + "\n".join(lines) + "\n"
    else:
        following = text.find("\n## ", start + len(SECTION))
        rest = text[following + 1:] if following >= 0 else ""
        text = text[:start] + "\n".join(lines) + "\n" + ("\n" + rest if rest else "")
    with open(path, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mode", choices=MODES, default="full")
    ap.add_argument("--build", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--docs", required=True)
    ap.add_argument("--entries", type=int, nargs="+", help="the sizes to run instead of the mode's")
    args = ap.parse_args()
    sizes, repeats = MODES[args.mode]
    if args.entries:
        sizes = tuple(args.entries)
    build = os.path.abspath(args.build)
    results = []
    writer_seconds = {}
    load = 0.0
    for entries in sizes:
        writer_seconds[entries] = {}
        folders = write_folders(build, os.path.join(args.work, "tables-%d" % entries), entries,
                                writer_seconds[entries])
        with open("/proc/loadavg") as f:
            load = max(load, float(f.read().split()[0]))
        results.append((entries, measure(build, folders, repeats)))
        with open("/proc/loadavg") as f:
            load = max(load, float(f.read().split()[0]))
    if args.mode == "smoke":
        return
    replace_section(os.path.join(args.docs, "benchmarks.md"), table_lines(results, repeats, "%.2f" % load,
                                                                           writer_seconds))


if __name__ == "__main__":
    sys.exit(main())
