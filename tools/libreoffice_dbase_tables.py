#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the three teaching-load tables of an SQLite database as dBASE tables
the way a planner's office does it: LibreOffice Calc, "Save as dBASE", in the
character set chosen. LibreOffice, like the DOS-era programs, leaves the
header's language driver byte at 0, so the tables do not say which code page
their texts are in.

usage: libreoffice_dbase_tables.py COLUMNS SQLITE_FILE OUT_FOLDER 852|1250|utf-8

COLUMNS: the tables' columns as the program declares them, the JSON that
`plataora-sample --columns` prints. The fields are those of dbase_tables.py (the fixtures' other writer), declared
in each column's heading ("LEGOM,N,10,0"), as Calc takes them; memo fields
become long text fields, which Calc writes instead. The rows reach Calc as a
flat OpenDocument sheet, typed cell by cell.
"""
import importlib.util
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

# LibreOffice's numbers for the character sets of its dBASE filter.
CHARSETS = {"852": 25, "1250": 33, "utf-8": 76}


def fixture_tables(description):
    here = os.path.dirname(os.path.abspath(__file__))
    spec = importlib.util.spec_from_file_location("dbase_tables", os.path.join(here, "dbase_tables.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.fixture_tables(description), module.CEDILLAS


def heading(field):
    """'CURS N(10,4)' as Calc's 'CURS,N,10,4'; a memo as a long text."""
    name, kind = field.split(" ", 1)
    if kind == "M":
        return name + ",C,254"
    letter, size = kind[0], kind[2:-1] if "(" in kind else ""
    return ",".join([name, letter] + (size.split(",") if size else []))


def flat_spreadsheet(rows):
    """One sheet as a flat OpenDocument file: numbers as numbers, texts as
    texts (no name or group taken for a number or a date), empty cells empty."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n'
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
           'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
           '<office:body><office:spreadsheet><table:table table:name="Sheet1">']
    for row in rows:
        out.append("<table:table-row>")
        for value in row:
            if value is None:
                out.append("<table:table-cell/>")
            elif isinstance(value, (int, float)):
                out.append('<table:table-cell office:value-type="float" office:value="%r"/>' % value)
            else:
                out.append('<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>'
                           % escape(str(value)))
        out.append("</table:table-row>")
    out.append("</table:table></office:spreadsheet></office:body></office:document>\n")
    return "".join(out)


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in CHARSETS:
        sys.exit(__doc__)
    source, folder, charset = sys.argv[2], sys.argv[3], sys.argv[4]
    tables, cedillas = fixture_tables(sys.argv[1])
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect("file:" + source + "?mode=ro", uri=True)
    work = tempfile.mkdtemp(prefix="plataora-lo-")
    try:
        sheets = []
        for table, file_name, fields in tables:
            used = [(column, field) for column, field in fields if column is not None]
            rows = [[heading(field) for _, field in used]]
            columns = ", ".join(column for column, _ in used)
            for row in db.execute("select %s from %s order by rowid" % (columns, table)):
                values = []
                for value in row:
                    if isinstance(value, str) and charset != "utf-8":
                        # The 8-bit code pages have only the cedilla forms of s and t.
                        value = value.translate(cedillas)
                    values.append(value)
                rows.append(values)
            path = os.path.join(work, file_name + ".fods")
            with open(path, "w", encoding="utf-8") as out:
                out.write(flat_spreadsheet(rows))
            sheets.append(path)
        # One start of LibreOffice for the three, with a profile of its own, so
        # that runs side by side do not meet in the user's.
        profile = os.path.join(work, "profile")
        subprocess.run(
            ["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + profile,
             "--convert-to", "dbf:dBase:%d" % CHARSETS[charset], "--outdir", folder] + sheets,
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ, HOME=work))
        for path in sheets:
            written = os.path.join(folder, os.path.splitext(os.path.basename(path))[0] + ".dbf")
            if not os.path.exists(written):
                sys.exit("LibreOffice wrote no " + written)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
