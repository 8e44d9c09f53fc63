#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Generates the databases, runs every measurement in its own process, and
writes the results table and plot. Called by bench/run.sh inside a throwaway
PostgreSQL server (PGHOST, PGPORT, PGUSER set); standard library only."""

import argparse
import json
import os
import platform
import re
import subprocess
import sys
import tempfile
import time

import plot

MODES = {
    # sizes (catalogue entries), repeats
    "full": ([10_000, 100_000, 1_000_000], 3),
    "quick": ([10_000, 100_000], 3),
    "smoke": ([2_000], 1),
    "progress": ([1_000_000], 5),
}
ENGINES = ["sqlite", "postgres"]


class BenchFailure(Exception):
    pass


def loadavg():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def run_measured(cmd, **kw):
    # wait4 gives this child's own peak RSS and CPU time, not the whole family's.
    load = loadavg()
    stdin = kw.get("stdin")
    fin = open(stdin, "rb") if stdin else open(os.devnull, "rb")
    start = time.monotonic()
    errors = tempfile.TemporaryFile()
    proc = subprocess.Popen(cmd, stdin=fin, stdout=subprocess.PIPE, stderr=errors)
    # The output is a line: read it whole, then reap the child ourselves.
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    fin.close()
    errors.seek(0)
    err = errors.read()
    errors.close()
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise BenchFailure("%s failed (%d):\n%s%s" % (" ".join(cmd), proc.returncode, out.decode(errors="replace"),
                                                     err.decode(errors="replace")))
    figures = {k: float(v) for k, v in re.findall(r"(\w+)=([-\d.]+)", out.decode())}
    return {"wall": wall, "cpu": usage.ru_utime + usage.ru_stime, "peak_kb": usage.ru_maxrss,
            "load": load, "figures": figures}


def psql(database, sql):
    subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", database, "-c", sql], check=True,
                   stdout=subprocess.DEVNULL)


def machine():
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as f:
        mem_kb = int(re.search(r"MemTotal:\s+(\d+)", f.read()).group(1))
    return {"cpu": model, "cores": os.cpu_count(), "memory_gb": round(mem_kb / 1024 / 1024, 1),
            "system": "%s %s" % (platform.system(), platform.release())}


class Variant:
    def __init__(self, engine, entries, indexes, work):
        self.engine, self.entries, self.indexes = engine, entries, indexes
        self.name = "%s-%d-%s" % (engine, entries, "idx" if indexes else "noidx")
        self.dir = os.path.join(work, self.name)
        os.makedirs(self.dir)
        self.sqlite_file = os.path.join(work, self.name + ".db")
        self.pg_database = "bench_%d_%s" % (entries, "idx" if indexes else "noidx")

    def generate(self, build):
        cmd = [os.path.join(build, "tools", "plataora-sample"), "--entries", str(self.entries)]
        if not self.indexes:
            cmd.append("--no-indexes")
        if self.engine == "sqlite":
            cmd += ["--sqlite", self.sqlite_file]
            setting = self.sqlite_file
        else:
            psql("postgres", "create database %s" % self.pg_database)
            cmd += ["--postgres", "dbname=" + self.pg_database]
            setting = "postgresql:///" + self.pg_database
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(self.dir, "Ravelis.ini"), "w", newline="") as f:
            f.write("[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=%s\r\n" % setting)

    def engine_refresh(self, queries):
        return self.shell(os.path.join(queries, "refresh.sql"))

    def norms_alone(self, queries):
        # The grouped norm query by itself, as the engine's own shell runs it.
        return self.shell(os.path.join(queries, "norms.sql"))

    def shell(self, script):
        if self.engine == "sqlite":
            return run_measured(["sqlite3", "-readonly", self.sqlite_file], stdin=script)
        return run_measured(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", self.pg_database, "-f", script,
                             "-o", os.devnull])

    def plan(self, queries):
        """The engine's plan of the grouped norm query, as text."""
        with open(os.path.join(queries, "norms.sql")) as f:
            sql = f.read()
        if self.engine == "sqlite":
            out = subprocess.run(["sqlite3", "-readonly", self.sqlite_file], input="explain query plan " + sql,
                                 check=True, stdout=subprocess.PIPE, text=True).stdout
        else:
            out = subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-At", "-d", self.pg_database,
                                  "-c", "explain " + sql.rstrip().rstrip(";")],
                                 check=True, stdout=subprocess.PIPE, text=True).stdout
        return out.rstrip("\n")

    def floor(self, build, queries, out, scan=False):
        source = ["--sqlite", self.sqlite_file] if self.engine == "sqlite" else ["--postgres",
                                                                                  "dbname=" + self.pg_database]
        return run_measured([os.path.join(build, "bench", "plataora-bench-floor")] + source
                            + ["--summary", os.path.join(queries, "summary.sql"),
                               "--norms", os.path.join(queries, "norms.sql"), "--out", out]
                            + (["--scan"] if scan else []))

    def window(self, build, command, *options):
        return run_measured([os.path.join(build, "bench", "plataora-bench-window"), self.dir, command, *options])


def progress_cost(build, work, docs, repeats):
    """The export at 1M entries with the progress window and without it (nor the
    engine's calls that let it show), interleaved, best of each."""
    rows = []
    for engine in ENGINES:
        v = Variant(engine, MODES["progress"][0][0], True, work)
        v.generate(build)
        with_it, without = [], []
        for _ in range(repeats):
            with_it.append(v.window(build, "export"))
            without.append(v.window(build, "export", "--no-progress"))
        a_all = [s["figures"]["seconds"] for s in with_it]
        b_all = [s["figures"]["seconds"] for s in without]
        a, b = min(a_all), min(b_all)
        loads = [s["load"] for s in with_it + without]
        rows.append((engine, a, max(a_all) - a, b, max(b_all) - b, min(loads), max(loads)))
        print("bench: progress %-8s with %.3f s, without %.3f s: %+.1f%%" % (engine, a, b, (a / b - 1) * 100),
              flush=True)
        if engine == "sqlite":
            os.remove(v.sqlite_file)
        else:
            psql("postgres", "drop database %s" % v.pg_database)
    m = machine()
    lines = ["# What the progress window costs", "",
             "The export at 1 million catalogue entries, with the recommended indexes, clicked in the window",
             "with the progress window in place (the engine calls back every 10,000 steps; after a second the",
             "window shows and answers its events four times a second) and without it (no window and no",
             "calls back). Best of %d runs of each, interleaved; `bash bench/run.sh --progress`, %s." % (
                 repeats, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())),
             "Machine: %s, %d cores, %.1f GB, %s." % (m["cpu"], m["cores"], m["memory_gb"], m["system"]), "",
             "A cost smaller than the spread of the runs cannot be told from the machine's own noise: read",
             "the spreads (slowest minus fastest) before the cost.", "",
             "| engine | with it s (spread) | without it s (spread) | cost | target | load average |",
             "|---|---|---|---|---|---|"]
    for engine, a, sa, b, sb, lo, hi in rows:
        cost = (a / b - 1) * 100
        verdict = "" if cost <= 2 else (" (missed)" if a - b > max(sa, sb) else " (within the spread)")
        lines.append("| %s | %.3f (%.3f) | %.3f (%.3f) | %+.1f%% | at most 2%%%s | %.2f to %.2f |" % (
            "SQLite" if engine == "sqlite" else "PostgreSQL", a, sa, b, sb, cost, verdict, lo, hi))
    with open(os.path.join(docs, "benchmarks-progress.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("bench: wrote %s" % os.path.join(docs, "benchmarks-progress.md"))
    return 0


def automation(build, smoke):
    cmd = [os.path.join(build, "bench", "plataora-bench-automation"), "--benchmark_format=json"]
    cmd += ["--benchmark_min_time=0.01"] if smoke else ["--benchmark_min_time=0.3", "--benchmark_repetitions=3"]
    load = loadavg()
    proc = subprocess.run(cmd, check=False, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise BenchFailure("plataora-bench-automation failed:\n" + proc.stderr.decode(errors="replace"))
    calls = {}
    for b in json.loads(proc.stdout)["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        calls.setdefault(name, []).append(b["real_time"] if b["time_unit"] == "ns" else None)
    return {"load": load, "calls": calls}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mode", choices=MODES, default="full")
    ap.add_argument("--build", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--docs", required=True)
    args = ap.parse_args()
    sizes, repeats = MODES[args.mode]
    build = os.path.abspath(args.build)
    os.environ.setdefault("XDG_RUNTIME_DIR", os.path.join(args.work, "runtime"))
    os.makedirs(os.environ["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    began = time.time()
    if args.mode == "progress":
        return progress_cost(build, args.work, args.docs, repeats)

    queries = os.path.join(args.work, "queries")
    os.makedirs(queries)
    subprocess.run([os.path.join(build, "bench", "plataora-bench-window"), "--queries", queries], check=True)
    with open(os.path.join(queries, "refresh.sql"), "w") as f:
        for name in ("unallocated", "summary"):
            with open(os.path.join(queries, name + ".sql")) as q:
                f.write(q.read())

    results = {"machine": machine(), "mode": args.mode, "repeats": repeats, "runs": [], "loads": [loadavg()]}
    print("bench: %s run, load %.2f" % (args.mode, loadavg()), flush=True)
    for engine in ENGINES:
        for entries in sizes:
            for indexes in (True, False):
                v = Variant(engine, entries, indexes, args.work)
                t = time.monotonic()
                v.generate(build)
                print("bench: %-24s generated in %5.1f s" % (v.name, time.monotonic() - t), flush=True)
                samples = {"refresh": [], "alone": [], "export": [], "floor": [], "scanfloor": [], "norms": []}
                # Interleaved, so that a change of load falls on every kind alike.
                for _ in range(repeats):
                    samples["refresh"].append(v.window(build, "refresh"))
                    samples["alone"].append(v.engine_refresh(queries))
                    samples["export"].append(v.window(build, "export"))
                    samples["floor"].append(v.floor(build, queries, os.path.join(v.dir, "floor.xlsx")))
                    samples["scanfloor"].append(v.floor(build, queries, os.path.join(v.dir, "scan.xlsx"), scan=True))
                    samples["norms"].append(v.norms_alone(queries))
                run = {"engine": engine, "entries": entries, "indexes": indexes, **samples}
                if entries == sizes[-1]:
                    run["plan"] = v.plan(queries)
                results["runs"].append(run)
                results["loads"].append(loadavg())
                print("bench: %-24s %s" % (v.name, plot.summary_line(results["runs"][-1])), flush=True)
                if engine == "sqlite":
                    os.remove(v.sqlite_file)
                else:
                    psql("postgres", "drop database %s" % v.pg_database)
    results["automation"] = automation(build, args.mode == "smoke")
    results["loads"].append(loadavg())
    results["minutes"] = (time.time() - began) / 60
    results["date"] = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    if args.mode == "smoke":
        # The table and plot are drawn all the same, into the scratch folder, so that they cannot rot.
        plot.write_docs(results, args.work)
        print("bench: smoke run passed in %.1f s" % (time.time() - began))
        return 0
    # The raw figures too, so the table and plot can be drawn again without measuring.
    with open(os.path.join(args.docs, "benchmarks.json"), "w") as f:
        json.dump(results, f, indent=1)
    plot.write_docs(results, args.docs)
    print("bench: wrote %s and %s in %.1f min" % (os.path.join(args.docs, "benchmarks.md"),
                                                   os.path.join(args.docs, "benchmarks.svg"), results["minutes"]))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (BenchFailure, subprocess.CalledProcessError) as e:
        print("bench: FAILED: %s" % e, file=sys.stderr)
        sys.exit(1)
