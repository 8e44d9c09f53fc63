# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.register_excel: the built-in spreadsheet's COM server registered as
# Excel.Application in the prefix, as Excel would be.
. "$(dirname "$0")/../window_helper.sh"

mkdir -p "$WINEPREFIX/drive_c/server"
cp "$PLATAORA_MINGW_BUILD/spreadsheet/com_server/plataora-spreadsheet-server.exe" "$WINEPREFIX/drive_c/server/"
timeout 60 "$WINE" 'C:\server\plataora-spreadsheet-server.exe' /RegServer Excel.Application >/dev/null 2>&1
check "Excel.Application names the server" \
  bash -c "timeout 60 '$WINE' reg query 'HKCR\\Excel.Application\\CLSID' /ve >/dev/null 2>&1"
