# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.table_held: another Windows program holds PERSONAL.DB open with no
# sharing at all: the refresh's box names the table and says, in Romanian, what
# to do; the window stays usable, and once the other program lets go the next
# refresh works.
. "$(dirname "$0")/../window_helper.sh"

[ -n "$WITH_PXLIB" ] || skip "this build reads no Paradox tables (it was built without pxlib)"
TABLES="$DATA/Tabele held"
"$PROOF" tables "$TABLES" FIESC paradox
mkdir -p "$WINEPREFIX/drive_c/tools"
cp "$PLATAORA_MINGW_BUILD/tests/wine/plataora-hold-file.exe" "$WINEPREFIX/drive_c/tools/"
held="$TABLES/tables/Tabele/PERSONAL.DB"
rm -f "$WORK/let-go"
timeout 600 "$WINE" 'C:\tools\plataora-hold-file.exe' "$(winpath "$held")" "$(winpath "$WORK")\let-go" \
  >"$WORK/holder.log" 2>&1 &
holder=$!
for _ in $(seq 1 60); do grep -q held "$WORK/holder.log" 2>/dev/null && break; sleep 0.5; done
check "the other program holds the table" grep -q held "$WORK/holder.log"
start_in "$TABLES/tables" "paradox:Tabele"
check "the refresh shows an error box" test -n "$box"
if [ -n "$box" ]; then
  said=$(box_text)
  check "the box names the table" grep -qi 'personal\.db' <<<"$said"
  check "the box says, in Romanian, to close it in the other program, then refresh" \
    grep -q 'un alt program îl ține deschis.*Închideți tabelul în acel program.*apoi actualizați' <<<"$said"
  [ "$failed" -eq 0 ] || echo "  the box said: $said"
  shot "$box" table-held
  close_box
  check "the box closes" test -z "$(error_box 3 || true)"
fi
touch "$WORK/let-go"
for _ in $(seq 1 30); do kill -0 "$holder" 2>/dev/null || break; sleep 1; done
check "the other program lets go" bash -c "! kill -0 $holder 2>/dev/null"
refresh
sleep 3
box=$(error_box 5 || true)
check "once it has let go, the refresh works" test -z "$box"
