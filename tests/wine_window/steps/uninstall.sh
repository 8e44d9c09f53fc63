# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.uninstall: the silent uninstall leaves nothing of ours in the install
# folder, the Start menu or the registry, and the planner's data folder alone.
# It deletes the Start-menu entry it made, at the path it computes: a path
# written into its registry key since is left alone.
. "$(dirname "$0")/../window_helper.sh"

# The planner's files in the data folder, whichever steps ran before.
[ -f "$DATA/Ravelis.db" ] || "$PROOF" database "$DATA" FIM
printf 'not the installer%s\n' "'s" >"$WORK/victim.txt"
reg add 'HKCU\Software\plataora' /v StartMenuEntry /d "$(winpath "$WORK/victim.txt")" /f || true
run_quietly "$(winpath "$INSTDIR/uninstall.exe")" /S /CurrentUser
check "a file the registry key was made to name is not deleted" test -f "$WORK/victim.txt"
left=$(find "$INSTDIR" 2>/dev/null | head -n5 || true)
check "nothing is left in the install folder ($(cat "$WORK/installed-files" 2>/dev/null) files were installed)" \
  test -z "$left"
check "the Start-menu entry is gone" test ! -e "$START_MENU_ENTRY"
check "the uninstall registration is gone" bash -c "! timeout 60 '$WINE' reg query '$UNINSTKEY' >/dev/null 2>&1"
check "the program's settings key is gone" \
  bash -c "! timeout 60 '$WINE' reg query 'HKCU\\Software\\plataora' >/dev/null 2>&1"
check "the planner's data folder is kept" test -f "$DATA/Ravelis.db"
