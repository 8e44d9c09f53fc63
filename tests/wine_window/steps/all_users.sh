# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.install_all_users: the silent install for all users makes no data
# folder in Public Documents, which every user can write: the shared entry
# starts each user's program in their own documents folder. Its silent
# uninstall leaves nothing.
. "$(dirname "$0")/../window_helper.sh"

run_quietly cmd /c "$(winpath "$SETUP") /S /AllUsers"
PUBLIC_DOCS=$(unixpath "$(timeout 30 "$WINE" cmd /c echo %PUBLIC% 2>/dev/null | tr -d '\r')")/Documents
ALL_USERS_LNK=$(unixpath "$(timeout 30 "$WINE" cmd /c echo %PROGRAMDATA% 2>/dev/null | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs/plataora.lnk
check "the all-users Start-menu entry is there" test -f "$ALL_USERS_LNK"
check "it starts the program in each user's own data folder (--data-folder)" \
  python3 -c 'import sys; sys.exit("--data-folder".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
  "$ALL_USERS_LNK"
check "no data folder is made in Public Documents" test ! -e "$PUBLIC_DOCS/plataora"
ALL_USERS_DIR=$(unixpath "$(reg_value 'HKLM\Software\plataora' InstallFolder)")
check "the all-users install registered its install folder" \
  test -n "$ALL_USERS_DIR" -a -f "$ALL_USERS_DIR/uninstall.exe"
[ "$failed" -eq 0 ] || exit 1
run_quietly "$(winpath "$ALL_USERS_DIR/uninstall.exe")" /S /AllUsers
check "the all-users uninstall leaves nothing in the install folder" \
  test -z "$(find "$ALL_USERS_DIR" 2>/dev/null | head -n1)"
check "the all-users Start-menu entry is gone" test ! -e "$ALL_USERS_LNK"
