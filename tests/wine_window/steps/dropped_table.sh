# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.dropped_table: a table dropped while the window is open: the error
# box has the application's title, and the window stays usable afterwards;
# Close ends the program.
. "$(dirname "$0")/../window_helper.sh"

"$PROOF" database "$DATA" FIM
start_program "$DATA"
refresh_and_look
cp "$DATA/Ravelis.db" "$WORK/Ravelis.db.kept"
sqlite3 "$DATA/Ravelis.db" 'drop table posturi'
refresh
box=$(error_box 30 || true)
check "the error box appears with the application title" test -n "$box"
if [ -n "$box" ]; then
  shot "$box" error-box
  close_box
  check "the error box closes" test -z "$(error_box 3 || true)"
fi
cp "$WORK/Ravelis.db.kept" "$DATA/Ravelis.db"
refresh_and_look
check "after the table is back, refresh works again" test -z "$box"
check "Close ends the program" stop_program
