# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.com_export: the export with the built-in spreadsheet's COM server
# registered as Excel.Application: it goes out of process, and the workbook is
# the sheet the Linux tests expect.
. "$(dirname "$0")/../window_helper.sh"

# Its process, by the name in its command line (the pattern itself does not match).
server_runs() { pgrep -f 'plataora-spreadsheet-server[.]exe' >/dev/null; }

[ -f "$DATA/Ravelis.db" ] || "$PROOF" database "$DATA" FIM
start_program "$DATA"
refresh_and_look
check "refresh shows no error box" test -z "$box"
export_and_catch
check "the export ran in the server's process" server_runs
check "the workbook is the expected sheet" "$PROOF" compare "$workbook" FIM
