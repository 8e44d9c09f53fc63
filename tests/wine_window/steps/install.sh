# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.install: the installer, run silently for the current user: files,
# Start-menu entry and uninstall registration are where it says.
. "$(dirname "$0")/../window_helper.sh"

# Through cmd, as a user types it: Wine would put quotes around an argument
# with a space, and the installer takes /DATA= up to the next option.
run_quietly cmd /c "$(winpath "$SETUP") /S /CurrentUser /DATA=$DATA_WIN"
for f in plataora.exe plataora-sample.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Sql.dll \
         platforms/qwindows.dll styles/qwindowsvistastyle.dll sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll \
         libpq.dll; do
  check "installed $f" test -f "$INSTDIR/$f"
done
check "the data folder is made" test -d "$(unixpath "$DATA_WIN")"
check "the Start-menu entry" test -f "$START_MENU_ENTRY"
# The installer speaks the prefix's language: the entry's description is
# Romanian (a shortcut keeps it in UTF-16).
check "the Start-menu entry is described in Romanian" \
  python3 -c 'import sys; sys.exit("Rapoarte de încărcare didactică".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
  "$START_MENU_ENTRY"
check "the uninstaller is registered" test -n "$(reg_value "$UNINSTKEY" QuietUninstallString)"
# For the uninstall's check that nothing is left.
find "$INSTDIR" -type f | wc -l >"$WORK/installed-files"
