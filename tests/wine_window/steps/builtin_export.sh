# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.builtin_export: the installed plataora.exe started in a data folder
# holding the reference Ravelis.db and Ravelis.ini, whose name holds ș, ț and
# a space: Form1 appears; "Actualizeaza Raportarea", then "Exporta in EXCEL"
# with nothing registered as Excel.Application: the built-in spreadsheet hands
# the workbook to the program .xlsx opens with, and the workbook is the sheet
# the Linux tests expect. WINDOW_SHOT=<file.png> keeps a screenshot of the
# window after the refresh.
. "$(dirname "$0")/../window_helper.sh"

"$PROOF" database "$DATA" FIM
check "nothing is registered as Excel.Application" \
  bash -c "! timeout 60 '$WINE' reg query 'HKCR\\Excel.Application' >/dev/null 2>&1"
start_program "$DATA"
shot "$window" started
refresh_and_look
check "refresh shows no error box" test -z "$box"
shot "$window" refreshed
[ -z "${WINDOW_SHOT:-}" ] || cp "$WORK/refreshed.png" "$WINDOW_SHOT"
export_and_catch
check "the workbook is the expected sheet" "$PROOF" compare "$workbook" FIM
