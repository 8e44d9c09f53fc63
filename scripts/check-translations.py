#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Fails on any translation that is not finished.

    check-translations.py TS_FILE... -- LUPDATE [LUPDATE_OPTIONS] FOLDER...

run from the source folder, with the lupdate command that collects the
sentences (as the update_translations target runs it, without -ts).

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


def out_of_date(lupdate, path):
    """What lupdate would change: sentences new in the code, or gone from it."""
    kinds = {}
    for c, m in entries(path):
        t = m.find("translation")
        kinds[(c, m.findtext("source"))] = t.get("type") if t is not None else None
    gone_kinds = ("obsolete", "vanished")
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, os.path.basename(path))
        shutil.copyfile(path, copy)
        subprocess.run([*lupdate, "-silent", "-ts", copy], check=True, capture_output=True)
        for c, m in entries(copy):
            key = (c, m.findtext("source"))
            t = m.find("translation")
            if key not in kinds:
                problems.append(f"{os.path.basename(path)}: [{c}] {key[1][:70]!r}: in the code, not in the "
                                "translation (cmake --build build --target update_translations)")
            elif t is not None and t.get("type") in gone_kinds and kinds[key] not in gone_kinds:
                problems.append(f"{os.path.basename(path)}: [{c}] {key[1][:70]!r}: no longer in the code "
                                "(cmake --build build --target update_translations)")
    return problems


def main():
    if "--" not in sys.argv[2:] or sys.argv.index("--") == len(sys.argv) - 1:
        print(__doc__, file=sys.stderr)
        return 2
    split = sys.argv.index("--")
    files, lupdate = sys.argv[1:split], sys.argv[split + 1:]
    problems = []
    for path in files:
        problems += problems_of(path)
        if not os.path.basename(path).startswith("plataora_qtbase_"):
            problems += out_of_date(lupdate, path)
    for line in problems:
        print(line)
    print(f"{len(problems)} problem(s) in {len(files)} translation file(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
