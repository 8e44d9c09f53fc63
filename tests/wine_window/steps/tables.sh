# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.tables.dbase, window.tables.paradox, window.tables.paradox852: the
# rows older tables hold (Romanian s and t with a cedilla, blank hours, a
# memo), once in an SQLite file and once as tables in code page 1250 (852 for
# paradox852), in the data folder whose name holds ș, ț and a space. Paradox
# tables lie as the old engine leaves them while its program is open beside
# us: its net, lock and index files in the folder too. Refresh and export give
# from the tables the same workbook, whole, as from the SQLite file, and not a
# byte of the folder changes. A build made without pxlib says why in an error
# box when given Paradox tables.
# usage: tables.sh dbase|paradox|paradox852
. "$(dirname "$0")/../window_helper.sh"
kind=$1
engine=${kind%852}

folder_hashes() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
TABLES="$DATA/Tabele $kind"
"$PROOF" tables "$TABLES" FIESC "$kind"
before=$(folder_hashes "$TABLES/tables/Tabele")
if [ "$engine" = paradox ] && [ -z "$WITH_PXLIB" ]; then
  start_in "$TABLES/tables" "paradox:Tabele"
  check "a build without pxlib says so in an error box when pointed at Paradox tables" test -n "$box"
  exit 0
fi
start_in "$TABLES/sqlite" "Ravelis.db"
export_and_catch "$kind: the workbook from the SQLite file reaches the program .xlsx opens with"
from_sqlite=$workbook
stop_program || true
start_in "$TABLES/tables" "$engine:Tabele"
check "$kind: refresh from the tables shows no error box" test -z "$box"
export_and_catch "$kind: the workbook reaches the program .xlsx opens with"
check "$kind: the workbook from the tables is the one from the SQLite file" \
  "$PROOF" same "$from_sqlite" "$workbook"
stop_program || true
check "$kind: the tables' folder is as it was, lock and index files included" \
  test "$before" = "$(folder_hashes "$TABLES/tables/Tabele")"
