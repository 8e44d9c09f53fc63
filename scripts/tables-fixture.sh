#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# A working folder over Paradox or dBASE tables, for trying the program (or its
# Windows build under Wine) on them:
#   bash scripts/tables-fixture.sh OUT_FOLDER [paradox|dbase] [BUILD_DIR]
# Writes OUT_FOLDER/Ravelis.ini (Conexiune=<kind>:Tabele), OUT_FOLDER/Tabele/ with
# the three tables of the demo teaching load (Windows-1250), and OUT_FOLDER/Ravelis.db,
# the SQLite file holding the same rows, to compare against. Builds the two tools
# it needs in BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: $0 OUT_FOLDER [paradox|dbase] [BUILD_DIR]}"
kind="${2:-paradox}"
build="${3:-build}"
case "$kind" in paradox | dbase) ;; *) echo "tables-fixture: the kind is paradox or dbase" >&2; exit 2 ;; esac

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j2 --target plataora-sample plataora-paradox-tables >/dev/null

mkdir -p "$out"
rm -rf "$out/Tabele" "$out/Ravelis.db"
"$build/tools/plataora-sample" --sqlite "$out/Ravelis.db" --demo >/dev/null
if [ "$kind" = paradox ]; then
  "$build/tools/plataora-paradox-tables" --sqlite "$out/Ravelis.db" --out "$out/Tabele" --code-page 1250
else
  /usr/bin/python3 tools/dbase_tables.py "$("$build/tools/plataora-sample" --columns)" "$out/Ravelis.db" \
    "$out/Tabele" cp1250
fi
printf '[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=%s:Tabele\r\n' "$kind" >"$out/Ravelis.ini"
echo "tables-fixture: $kind tables in $out/Tabele, settings in $out/Ravelis.ini"
