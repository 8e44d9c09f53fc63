#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Where the export's time goes: samples the window's export with perf and
charges each sample of the export to one part of the work.

    /usr/bin/python3 bench/profile_export.py BUILD_DIR WORKDIR

WORKDIR holds a Ravelis.ini naming the database (as bench.py writes them). The
window is refreshed first, as in plataora-bench-window's export; only samples
taken inside the export run are counted. Needs perf (linux-perf)."""

import collections
import os
import subprocess
import sys
import tempfile

HZ = 499
# A sample goes to the first part whose marks appear anywhere on its stack, so
# the order matters: work done for the norm query or the file is charged there
# even where it converts text or allocates on the way.
PARTS = [
    ("norm query (engine, and reading its rows)", ["NormsByName::load"]),
    ("formula results", ["Formula", "FormulaResult"]),
    ("writing the file (libxlsxwriter, zlib, number formatting)", ["libxlsxwriter", "libz.so", "XlsxWriter"]),
    ("UTF-8 conversions", ["decodeUtf8", "encodeUtf8", "fromUtf8", "toStdString", "toUtf8", "Utf8", "utf8"]),
    ("sheet model (cells, formats)", ["spreadsheet::Sheet", "spreadsheet::Cell", "CellFormat", "parseCellAddress"]),
    ("automation calls (dispatch, values, object handles)",
     ["automation::", "Object::", "MemberTable", "getProperty", "setProperty", "callMethod"]),
    ("reading the summary grid", ["DatasetExportSource", "data::Dataset"]),
    ("export run (display names, references, totals rows)",
     ["writeSheet", "WriteTotalsRow", "FormatDisplayName", "writeCell", "cellReference"]),
]


def stacks(script_text):
    stack = None
    for line in script_text.splitlines():
        if not line.strip():
            if stack:
                yield stack
            stack = None
        elif not line[0].isspace():
            stack = []
        elif stack is not None:
            stack.append(line.strip().split(" ", 1)[-1])
    if stack:
        yield stack


def main():
    build, workdir = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        data = os.path.join(scratch, "perf.data")
        subprocess.run(["perf", "record", "-q", "-F", str(HZ), "--call-graph", "dwarf,16384", "-o", data,
                        os.path.join(build, "bench", "plataora-bench-window"), workdir, "export"], check=True)
        text = subprocess.run(["perf", "script", "-i", data, "-F", "comm,ip,sym,dso"], check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    parts = collections.Counter()
    for stack in stacks(text):
        joined = " ".join(stack)
        if "ExportState::run" not in joined:
            continue
        parts[next((name for name, marks in PARTS if any(m in joined for m in marks)), "other")] += 1
    total = sum(parts.values())
    print("export: %d samples at %d Hz, %.2f s of processor time" % (total, HZ, total / HZ))
    for name, count in parts.most_common():
        print("%5.1f%%  %5.2f s  %s" % (100 * count / total, count / HZ, name))


if __name__ == "__main__":
    main()
