#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Fails on any translation that is not finished.

    check-translations.py LUPDATE SOURCE_DIR TS_FILE...

For each .ts file: every entry translated (none unfinished, obsolete or
vanished), each translation keeping every %N of its source, Romanian written
with the comma-below letters (ș ț), never the cedilla ones (ş ţ). For the
program's own files (plataora_*.ts, not plataora_qtbase_*.ts): lupdate run on a
copy finds no sentence in the code that the file lacks, nor one it has that the
code no longer has.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACES = re.compile(r"%(\d{1,2})")
CEDILLA = "şţŞŢ"


def entries(path):
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield name, message


def problems_of(path):
    problems = []
    for context, message in entries(path):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        where = f"{os.path.basename(path)}: [{context}] {source[:70]!r}"
        kind = translation.get("type") if translation is not None else "missing"
        text = (translation.text or "") if translation is not None else ""
        if kind in ("unfinished", "missing") or not text:
            problems.append(f"{where}: not translated")
            continue
        if kind in ("obsolete", "vanished"):
            problems.append(f"{where}: {kind} (the code no longer has it)")
            continue
        if sorted(set(PLACES.findall(source))) != sorted(set(PLACES.findall(text))):
            problems.append(f"{where}: the translation's %N differ from the source's")
        if source.endswith("\n") != text.endswith("\n"):
            problems.append(f"{where}: the translation's last line break differs from the source's")
        if any(c in text for c in CEDILLA):
            problems.append(f"{where}: ş or ţ with a cedilla; Romanian writes ș and ț")
    return problems


def out_of_date(lupdate, source_dir, path):
    """What lupdate would change: sentences new in the code, or gone from it."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, os.path.basename(path))
        shutil.copyfile(path, copy)
        rooms = ["common", "settings", "tables", "db", "data", "automation", "export", "spreadsheet", "app"]
        subprocess.run([lupdate, "-silent", "-locations", "none", "-extensions", "cpp,h",
                        "-tr-function-alias", "QT_TRANSLATE_NOOP+=translatable", *rooms, "-ts", copy],
                       cwd=source_dir, check=True, capture_output=True)
        before = {(c, m.findtext("source")) for c, m in entries(path)}
        after = {}
        for c, m in entries(copy):
            t = m.find("translation")
            after[(c, m.findtext("source"))] = t.get("type") if t is not None else None
        new = [k for k in after if k not in before]
        gone = [k for k, kind in after.items() if kind in ("obsolete", "vanished") and k in before
                and not _already(path, k)]
        return ([f"{os.path.basename(path)}: [{c}] {s[:70]!r}: in the code, not in the translation "
                 "(cmake --build build --target update_translations)" for c, s in new]
                + [f"{os.path.basename(path)}: [{c}] {s[:70]!r}: no longer in the code "
                   "(cmake --build build --target update_translations)" for c, s in gone])


def _already(path, key):
    for c, m in entries(path):
        if (c, m.findtext("source")) == key:
            t = m.find("translation")
            return t is not None and t.get("type") in ("obsolete", "vanished")
    return False


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    lupdate, source_dir, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    problems = []
    for path in files:
        problems += problems_of(path)
        if not os.path.basename(path).startswith("plataora_qtbase_"):
            problems += out_of_date(lupdate, source_dir, path)
    for line in problems:
        print(line)
    print(f"{len(problems)} problem(s) in {len(files)} translation file(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
