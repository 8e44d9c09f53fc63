# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.no_database.ro, window.no_database.en: a folder with no database: the
# refresh's error box speaks Romanian, the prefix's language, with the
# folder's name in place; LANGUAGE=en makes it English.
# ROMANIAN_BOX_SHOT=<file.png> keeps a screenshot of the Romanian box.
# usage: no_database.sh ro|en
. "$(dirname "$0")/../window_helper.sh"
language=$1

EMPTY="$WINEPREFIX/drive_c/Date noi ședință"
mkdir -p "$EMPTY"
if [ "$language" = ro ]; then start_program "$EMPTY"; else start_program "$EMPTY" LANGUAGE=en; fi
refresh
box=$(error_box 30 || true)
check "$language: the refresh shows an error box" test -n "$box"
[ -n "$box" ] || exit 1
said=$(box_text)
if [ "$language" = ro ]; then
  shot "$box" romanian-box
  [ -z "${ROMANIAN_BOX_SHOT:-}" ] || cp "$WORK/romanian-box.png" "$ROMANIAN_BOX_SHOT"
  check "ro: the box says in Romanian that the folder holds no database, naming it" \
    grep -q 'În C:\\Date noi ședință nu există o bază de date a încărcării didactice' <<<"$said"
else
  check "LANGUAGE=en: the box says it in English" \
    grep -q 'There is no teaching-load database in C:\\Date noi ședință' <<<"$said"
fi
[ "$failed" -eq 0 ] || echo "  the box said: $said"
