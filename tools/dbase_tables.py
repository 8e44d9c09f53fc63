#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the three teaching-load tables of an SQLite database as dBASE III
tables (with a .DBT memo file for the subject names), through python3-dbf:
the tests' dBASE fixtures come from a writer other than the program's reader.

usage: dbase_tables.py SQLITE_FILE OUT_FOLDER [cp1250|cp852]
"""
import os
import sqlite3
import sys

import dbf

# Field names as dBASE keeps them (upper case); file names in mixed case, as
# a Windows program may leave them.
TABLES = [
    ("personal", "Personal", [
        ("legom", "LEGOM N(10,0)"),
        ("nume", "NUME C(60)"),
        ("functdid", "FUNCTDID C(30)"),
    ]),
    ("posturi", "Posturi", [
        ("legpost", "LEGPOST N(10,0)"),
        ("numarpost", "NUMARPOST N(8,0)"),
        ("denpost", "DENPOST C(30)"),
        ("acoperire", "ACOPERIRE C(2)"),
        ("legtit", "LEGTIT N(10,0)"),
        (None, "ACTIV L"),
    ]),
    ("catalog_ore", "Catalog_Ore", [
        ("idcatalog", "IDCATALOG N(10,0)"),
        ("legpost", "LEGPOST N(10,0)"),
        ("legdeclora", "LEGDECLORA N(10,0)"),
        ("comasat", "COMASAT C(1)"),
        ("an", "AN N(4,0)"),
        ("sectia", "SECTIA C(20)"),
        ("semestrul", "SEMESTRUL N(4,0)"),
        ("materia", "MATERIA M"),
        ("curs", "CURS N(10,4)"),
        ("seminar", "SEMINAR N(10,4)"),
        ("laborator", "LABORATOR N(10,4)"),
        ("proiect", "PROIECT N(10,4)"),
        ("oreconv", "ORECONV N(12,4)"),
        ("formatia", "FORMATIA C(20)"),
        ("catedra", "CATEDRA C(60)"),
    ]),
]

# The 8-bit code pages have only the cedilla forms of Romanian s and t.
CEDILLAS = str.maketrans("ȘșȚț", "ŞşŢţ")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    source, folder = sys.argv[1], sys.argv[2]
    codepage = sys.argv[3] if len(sys.argv) == 4 else "cp1250"
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect("file:" + source + "?mode=ro", uri=True)
    for table, file_name, fields in TABLES:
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
