#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the three teaching-load tables of an SQLite database as dBASE III
tables (with a .DBT memo file for the subject names), through python3-dbf:
the tests' dBASE fixtures come from a writer other than the program's reader.

usage: dbase_tables.py COLUMNS SQLITE_FILE OUT_FOLDER [cp1250|cp852]

COLUMNS: the tables' columns as the program declares them, the JSON that
`plataora-sample --columns` prints.
"""
import json
import os
import sqlite3
import sys

import dbf

# Where a column is kept otherwise than in the plain way (N(10,0) for an
# integer, N(10,4) for a real, C(width) for a text): fields whose type byte a
# test changes keep the width of the type it becomes (a FoxPro currency's 8
# bytes, a binary integer's 4), the totals are wider, the subject names go to
# the memo file.
VARIED = {
    ("posturi", "numarpost"): "N(8,0)",
    ("catalog_ore", "an"): "N(4,0)",
    ("catalog_ore", "semestrul"): "N(4,0)",
    ("catalog_ore", "materia"): "M",
    ("catalog_ore", "oreconv"): "N(12,4)",
}

# A field the queries never ask for, as older tables have them.
OWN_FIELDS = {"posturi": "ACTIV L"}


def field(table, column, sql_type, width):
    """The dBASE field of a column: 'LEGOM N(10,0)'."""
    kind = VARIED.get((table, column))
    if kind is None:
        kind = "C(%d)" % width if width else "N(10,4)" if sql_type == "real" else "N(10,0)"
    return column.upper() + " " + kind


def fixture_tables(description):
    """The tables to write, from the program's description of them: each as
    (table, file name, [(column or None, dBASE field)]). Field names as dBASE
    keeps them (upper case); file names in mixed case, as a Windows program may
    leave them; each table's key first where the queries do not read it."""
    tables = []
    for table in json.loads(description):
        name = table["name"]
        columns = [(c["name"], c["type"], c["width"]) for c in table["columns"]]
        if table["key"] not in [c for c, _, _ in columns]:
            columns.insert(0, (table["key"], "integer", 0))
        fields = [(column, field(name, column, sql_type, width)) for column, sql_type, width in columns]
        if name in OWN_FIELDS:
            fields.append((None, OWN_FIELDS[name]))
        tables.append((name, "_".join(part.capitalize() for part in name.split("_")), fields))
    return tables


# The 8-bit code pages have only the cedilla forms of Romanian s and t.
CEDILLAS = str.maketrans("ȘșȚț", "ŞşŢţ")


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    tables = fixture_tables(sys.argv[1])
    source, folder = sys.argv[2], sys.argv[3]
    codepage = sys.argv[4] if len(sys.argv) == 5 else "cp1250"
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect("file:" + source + "?mode=ro", uri=True)
    for table, file_name, fields in tables:
        spec = "; ".join(f for _, f in fields)
        out = dbf.Table(os.path.join(folder, file_name), spec, codepage=codepage, dbf_type="db3")
        out.open(dbf.READ_WRITE)
        columns = [c for c, _ in fields if c is not None]
        for row in db.execute("select %s from %s order by rowid" % (", ".join(columns), table)):
            values = dict(zip(columns, row))
            record = []
            for column, _ in fields:
                if column is None:
                    record.append(True)
                    continue
                value = values[column]
                if isinstance(value, str):
                    value = value.translate(CEDILLAS)
                record.append(value)
            out.append(tuple(record))
        out.close()


if __name__ == "__main__":
    main()
