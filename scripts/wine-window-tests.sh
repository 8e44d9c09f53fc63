#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows program as a Windows user meets it, under Wine in a fresh prefix
# on a private X server (Xvfb), clicked with xdotool:
#   1. the installer, run silently for the current user: files, Start-menu
#      entry and uninstall registration are where it says
#   2. the installed plataora.exe started in a data folder holding the
#      reference Ravelis.db and Ravelis.ini: Form1 appears (screenshot). As on
#      the planners' Windows, the prefix has the Romanian locale (code page
#      1250), its user is named with Ș and the data folder with ș, ț and a space
#   3. "Actualizeaza Raportarea", then "Exporta in EXCEL" with nothing
#      registered as Excel.Application: the built-in spreadsheet hands the
#      workbook to the program .xlsx opens with (a capture program here), and
#      the workbook is the sheet the Linux tests expect
#   4. the same with the built-in spreadsheet's COM server registered as
#      Excel.Application in this prefix: the export goes out of process
#   5. a dropped table: the error box has the application's title and the
#      window stays usable afterwards
#   5b. a folder with no database: the refresh's error box speaks Romanian,
#      the prefix's language, with the folder's name in place; LANGUAGE=en
#      makes it English (ROMANIAN_BOX_SHOT=<file.png> keeps a screenshot)
#   6. PostgreSQL on a throwaway server over TLS, with a certificate authority
#      made here: refresh and export work; with sslmode=verify-full, a
#      certificate for another name is refused; the report queries, run
#      again and again on statement threads, end cleanly
#   7. folders of dBASE tables and of Paradox tables (code pages 1250 and 852,
#      beside the old engine's lock and index files) made from the same rows:
#      refresh and export give the same workbook, and the folders stay as they
#      were; a build without pxlib says why in an error box
#   7b. a Paradox table another program holds open with no sharing: the error
#      box names it and says what to do; once let go, the refresh works
#   1b. where the build signed (PLATAORA_SIGN_VERIFY_CA names the authority of
#      a throwaway signer, scripts/test.sh): the programs, the uninstaller, the
#      installer and the MSI carry signatures that verify against it
#   8. silent uninstall: nothing of ours is left in the install folder, the
#      Start menu or the registry
# WINDOW_SHOT=<file.png> also keeps a screenshot of the window after a refresh.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

PACKAGES=$(bash scripts/windows-build.sh)
SETUP=$(printf '%s\n' "$PACKAGES" | grep -- '-setup-' )
PORTABLE=$(printf '%s\n' "$PACKAGES" | grep -- '-windows-x64\.zip$')
MSI=$(printf '%s\n' "$PACKAGES" | grep -- '\.msi$')
VERSION=$(sed -n 's/^project(plataora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
STATEMENTS_PROOF=$ROOT/build-windows/tests/wine/plataora-statements-proof.exe
bash scripts/mingw-build.sh >/dev/null
cmake --build build -j2 --target plataora-window-proof plataora-window-layout-file >/dev/null
PROOF=$ROOT/build/tests/wine_window/plataora-window-proof
# The window's designed layout as the build wrote it (BitBtn1_CENTRE_X...),
# exported for the steps run in a shell of their own.
set -a
# shellcheck source=/dev/null
. "$ROOT/build/window-layout.sh"
set +a
CAPTURE_EXE=$ROOT/build-mingw/tests/wine/plataora-xlsx-capture.exe
HOLDER_EXE=$ROOT/build-mingw/tests/wine/plataora-hold-file.exe
# The Windows libraries' folder, asked before HOME is set for the prefix
# below (the cache folder follows HOME).
WINDOWS_PREFIX=$(bash scripts/windows-deps.sh --prefix)
SERVER_EXE=$ROOT/build-mingw/spreadsheet/com_server/plataora-spreadsheet-server.exe

WORK=$(mktemp -d "${TMPDIR:-/tmp}/plataora-window.XXXXXX")
export WINEPREFIX=$WORK/prefix WINEARCH=win64 WINEDEBUG=-all
# A new prefix links Documents, Desktop... to the home folder: keep them in ours.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"
# No Mono/Gecko prompts, and no menu entries or file associations on this machine's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINE=$(command -v wine64 || true)
[ -n "$WINE" ] || WINE=/usr/lib/wine/wine64
WINESERVER=$(command -v wineserver || true)
[ -n "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
# The planners' Windows: Romanian locale (0x0418, code page 1250), which Wine
# takes from the host's, and a user named with Ș (Wine names the prefix's user
# and profile folder after USER). Only Wine's commands get them: the throwaway
# PostgreSQL server and the Linux tools keep this machine's locale.
if ! locale -a 2>/dev/null | grep -qix 'ro_RO\.utf-\?8'; then
  echo "wine-window-tests: the ro_RO.UTF-8 locale is missing (bash scripts/install-deps.sh test makes it)" >&2
  exit 1
fi
WINE_USER=Ștefan
printf '#!/bin/sh\nexec env LC_ALL=ro_RO.UTF-8 LANG=ro_RO.UTF-8 USER=%s "%s" "$@"\n' "$WINE_USER" "$WINE" >"$WORK/wine"
chmod +x "$WORK/wine"
WINE=$WORK/wine
# The program speaks the prefix's language, Romanian, unless LANGUAGE says
# otherwise: this machine's own choice stays out of the prefix.
unset LANGUAGE

XVFB_PID=
finish() {
  timeout 20 "$WINESERVER" -k 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap finish EXIT

failures=0
pass() { echo "  ok: $*"; }
fail() { echo "  FAILED: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

# A display of our own; Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for i in $(seq 1 60); do [ -s "$WORK/display" ] && break; sleep 0.5; done
[ -s "$WORK/display" ] || { echo "wine-window-tests: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$WORK/display")

timeout 180 "$WINE" wineboot --init >/dev/null 2>&1
timeout 120 "$WINESERVER" -w
reg() { timeout 60 "$WINE" reg "$@" >/dev/null 2>&1; }
check "the prefix's user is named $WINE_USER" test -d "$WINEPREFIX/drive_c/users/$WINE_USER"
check "the prefix's locale is Romanian" bash -c "timeout 60 '$WINE' reg query 'HKCU\\Control Panel\\International' /v Locale 2>/dev/null | grep -qi 00000418"
winpath() { timeout 30 "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unixpath() { timeout 30 "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# Faces of the designed one's width: Windows has Microsoft Sans Serif and
# Arial, a fresh Wine prefix neither. Liberation Sans has Arial's metrics.
FONTS=$WINEPREFIX/drive_c/windows/Fonts
for face in LiberationSans-Regular LiberationSans-Bold; do
  cp "$(fc-match -f '%{file}' "$face")" "$FONTS/" 2>/dev/null ||
    cp /usr/share/fonts/truetype/liberation2/$face.ttf "$FONTS/"
done
for family in "MS Sans Serif" "Microsoft Sans Serif" "Arial"; do
  reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$family" /d "Liberation Sans" /f
done

# The program .xlsx files open with, in this prefix only.
mkdir -p "$WINEPREFIX/drive_c/capture"
cp "$CAPTURE_EXE" "$WINEPREFIX/drive_c/capture/"
reg add 'HKLM\Software\Classes\.xlsx' /ve /d PlataoraCapture /f
reg add 'HKLM\Software\Classes\PlataoraCapture\shell\open\command' /ve \
  /d '"C:\capture\plataora-xlsx-capture.exe" "%1"' /f
CAPTURED=$WINEPREFIX/drive_c/capture

echo "1. silent install for the current user"
DATA_WIN='C:\Planificare ședințe'
# Through cmd, as a user types it: Wine would put quotes around an argument
# with a space, and the installer takes /DATA= up to the next option.
timeout 300 "$WINE" cmd /c "$(winpath "$SETUP") /S /CurrentUser /DATA=$DATA_WIN" >/dev/null 2>&1 || true
timeout 120 "$WINESERVER" -w
# The profile's folders by Wine's layout: cmd's echo would write Ș in the
# console's code page (852 here), which no path reads back.
LOCAL_APPDATA=$WINEPREFIX/drive_c/users/$WINE_USER/AppData/Local
APPDATA=$WINEPREFIX/drive_c/users/$WINE_USER/AppData/Roaming
INSTDIR=$LOCAL_APPDATA/Programs/plataora
DATA=$(unixpath "$DATA_WIN")
for f in plataora.exe plataora-sample.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Sql.dll \
         platforms/qwindows.dll styles/qwindowsvistastyle.dll sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll \
         libpq.dll; do
  check "installed $f" test -f "$INSTDIR/$f"
done
check "the data folder is made" test -d "$DATA"
check "the Start-menu entry" test -f "$APPDATA/Microsoft/Windows/Start Menu/Programs/plataora.lnk"
# The installer speaks the prefix's language: the entry's description is
# Romanian (a shortcut keeps it in UTF-16).
check "the Start-menu entry is described in Romanian" \
  python3 -c 'import sys; sys.exit("Rapoarte de încărcare didactică".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
  "$APPDATA/Microsoft/Windows/Start Menu/Programs/plataora.lnk"
UNINSTKEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\plataora'
uninstall_string=$(timeout 60 "$WINE" reg query "$UNINSTKEY" /v QuietUninstallString 2>/dev/null | tr -d '\r' |
  sed -n 's/.*REG_SZ *//p')
check "the uninstaller is registered" test -n "$uninstall_string"
installed_files=$(find "$INSTDIR" -type f | wc -l)

if [ -n "${PLATAORA_SIGN_VERIFY_CA:-}" ]; then
  echo "1b. signatures"
  for signed in "$INSTDIR/plataora.exe" "$INSTDIR/plataora-sample.exe" "$INSTDIR/uninstall.exe" "$SETUP" "$MSI"; do
    check "$(basename "$signed") is signed, and the signature verifies" \
      bash -c 'osslsigncode verify -CAfile "$1" -in "$2" >/dev/null 2>&1' - "$PLATAORA_SIGN_VERIFY_CA" "$signed"
  done
fi

# The id of a visible window whose title matches $1, waiting up to $2 seconds.
# xdotool's own wait gives up when a window closes while it looks through them
# (BadWindow), as the previous program's windows do: it is asked again instead.
find_window() {
  local deadline=$((SECONDS + $2)) id
  while :; do
    id=$(timeout 10 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -z "$id" ] || { echo "$id"; return 0; }
    ((SECONDS < deadline)) || return 1
    sleep 0.5
  done
}

echo "2. the installed program in the data folder"
"$PROOF" database "$DATA" FIM
PROGRAM_WIN=$(winpath "$INSTDIR/plataora.exe")
(cd "$DATA" && exec timeout 900 "$WINE" "$PROGRAM_WIN" >"$WORK/program.log" 2>&1) &
PROGRAM_PID=$!
window=$(find_window '^Form1$' 120) || true
check "Form1 appears" test -n "$window"
if [ -z "$window" ]; then
  echo "wine-window-tests: the window did not appear; the program said:" >&2
  cat "$WORK/program.log" >&2
  exit 1
fi
sleep 2
import -window "$window" "$WORK/started.png"

# A designed button's middle, in client coordinates (the window has no frame
# on a display without a window manager).
click() {
  local x=${1}_CENTRE_X y=${1}_CENTRE_Y
  xdotool mousemove --window "$window" "${!x}" "${!y}" click 1
}
refresh() { click BitBtn1; }
export_() { click BitBtn2; }
wait_for_capture() {
  local n=$1 i
  for i in $(seq 1 120); do
    [ -f "$CAPTURED/captured-$n.txt" ] && return 0
    sleep 1
  done
  return 1
}
error_box() { find_window '^Plataora$' "${1:-30}"; }

# In the data folder $1 with the connection setting $2: starts the program,
# refreshes, and leaves the window's id in $window and the box's in $box.
start_in() {
  mkdir -p "$1"
  printf '[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=%s\r\n' "$2" >"$1/Ravelis.ini"
  (cd "$1" && exec timeout 600 "$WINE" "$PROGRAM_WIN" >"$WORK/program-pg.log" 2>&1) &
  PROGRAM_PID=$!
  window=$(find_window '^Form1$' 120) || true
  [ -n "$window" ] || { fail "Form1 appears"; return 1; }
  sleep 2
  refresh
  box=$(error_box 30 || true)
}
stop_program() {
  [ -z "${box:-}" ] || { xdotool windowfocus --sync "$box" key --window "$box" Return 2>/dev/null || true; sleep 1; }
  click BitBtn3
  for i in $(seq 1 30); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 1; done
}
echo "3. refresh and export to the built-in spreadsheet"
check "nothing is registered as Excel.Application" \
  bash -c "! timeout 60 '$WINE' reg query 'HKCR\\Excel.Application' >/dev/null 2>&1"
refresh
sleep 3
box=$(error_box 3 || true)
check "refresh shows no error box" test -z "$box"
import -window "$window" "$WORK/refreshed.png"
[ -z "${WINDOW_SHOT:-}" ] || cp "$WORK/refreshed.png" "$WINDOW_SHOT"
export_
check "the workbook reaches the program .xlsx opens with" wait_for_capture 1
check "the workbook is the expected sheet" "$PROOF" compare "$CAPTURED/captured-1.xlsx" FIM

echo "4. export through COM, to the built-in spreadsheet's server"
mkdir -p "$WINEPREFIX/drive_c/server"
cp "$SERVER_EXE" "$WINEPREFIX/drive_c/server/"
timeout 60 "$WINE" 'C:\server\plataora-spreadsheet-server.exe' /RegServer Excel.Application >/dev/null 2>&1
export_
check "the workbook reaches the program .xlsx opens with" wait_for_capture 2
check "the export ran in the server's process" pgrep -f plataora-spreadsheet-server >/dev/null
check "the workbook is the expected sheet" "$PROOF" compare "$CAPTURED/captured-2.xlsx" FIM

echo "5. a dropped table"
cp "$DATA/Ravelis.db" "$WORK/Ravelis.db.kept"
sqlite3 "$DATA/Ravelis.db" 'drop table posturi'
refresh
box=$(error_box 30 || true)
check "the error box appears with the application title" test -n "$box"
if [ -n "$box" ]; then
  import -window "$box" "$WORK/error-box.png"
  xdotool windowfocus --sync "$box" key --window "$box" Return 2>/dev/null || xdotool key Return
  sleep 2
  check "the error box closes" test -z "$(error_box 3 || true)"
fi
cp "$WORK/Ravelis.db.kept" "$DATA/Ravelis.db"
refresh
sleep 3
check "after the table is back, refresh works again" test -z "$(error_box 3 || true)"

click BitBtn3 # Close
for i in $(seq 1 30); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 1; done
check "Close ends the program" bash -c "! kill -0 $PROGRAM_PID 2>/dev/null"

echo "5b. a folder with no database, in the planner's language"
# The box's text, as a user copies it (Ctrl+C in a message box), in $said.
copy_box_text() {
  printf '' | xclip -selection clipboard 2>/dev/null || true
  xdotool windowfocus --sync "$box" key --window "$box" ctrl+c 2>/dev/null || true
  sleep 1
  said=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' | tr '\n' ' ' || true)
}
EMPTY="$WINEPREFIX/drive_c/Date noi ședință"
mkdir -p "$EMPTY"
for language in ro en; do
  if [ "$language" = ro ]; then
    (cd "$EMPTY" && exec timeout 600 "$WINE" "$PROGRAM_WIN" >"$WORK/program-empty.log" 2>&1) &
  else
    (cd "$EMPTY" && exec env LANGUAGE=en timeout 600 "$WINE" "$PROGRAM_WIN" >"$WORK/program-empty.log" 2>&1) &
  fi
  PROGRAM_PID=$!
  window=$(find_window '^Form1$' 120) || true
  [ -n "$window" ] || { fail "Form1 appears ($language)"; continue; }
  sleep 2
  refresh
  box=$(error_box 30 || true)
  check "$language: the refresh shows an error box" test -n "$box"
  if [ -n "$box" ]; then
    copy_box_text
    if [ "$language" = ro ]; then
      import -window "$box" "$WORK/romanian-box.png"
      [ -z "${ROMANIAN_BOX_SHOT:-}" ] || cp "$WORK/romanian-box.png" "$ROMANIAN_BOX_SHOT"
      check "ro: the box says in Romanian that the folder holds no database, naming it" \
        grep -q 'În C:\\Date noi ședință nu există o bază de date a încărcării didactice' <<<"$said"
    else
      check "LANGUAGE=en: the box says it in English" \
        grep -q 'There is no teaching-load database in C:\\Date noi ședință' <<<"$said"
    fi
  fi
  stop_program
done
timeout 60 "$WINESERVER" -k 2>/dev/null || true

echo "6. PostgreSQL over TLS"
# A certificate authority of the test's own; the server's certificate names
# localhost. The program finds the authority where libpq looks on Windows.
TLS=$(mktemp -d "${TMPDIR:-/tmp}/plataora-tls.XXXXXX")
chmod 755 "$TLS"
(
  cd "$TLS"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 -subj "/CN=plataora test CA"
  openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=localhost"
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >server.ext
  openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2 \
    -extfile server.ext
  # Only TLS connections over TCP: a refresh that works proves TLS was used.
  printf 'local all all trust\nhostssl all all 127.0.0.1/32 trust\n' >pg_hba.conf
  chmod 600 server.key
  if [ "$(id -u)" -eq 0 ]; then chown postgres server.key server.crt pg_hba.conf; fi
) >/dev/null 2>&1
mkdir -p "$APPDATA/postgresql"
cp "$TLS/ca.crt" "$APPDATA/postgresql/root.crt"

postgres_step() {
  local db=$PLATAORA_PROOF_DATABASE port=$PGPORT
  # A data folder on drive C, as the planners' is.
  local data_c=$WINEPREFIX/drive_c/pg-verify
  mkdir -p "$data_c"
  start_in "$data_c" "postgresql://postgres@localhost:$port/$db?sslmode=verify-full" || return 0
  check "refresh over TLS (verify-full) shows no error box" test -z "$box"
  export_
  check "the workbook reaches the program .xlsx opens with" wait_for_capture 3 || true
  if [ ! -f "$CAPTURED/captured-3.txt" ]; then
    echo "  the export handed nothing over; error box: '$(error_box 3 || true)'; the program said:"
    tail -n 20 "$WORK/program-pg.log"
  fi
  check "the workbook is the expected sheet" "$PROOF" compare "$CAPTURED/captured-3.xlsx" FIESC
  stop_program
  # Beside the portable zip's libraries. A statement thread that ended could
  # crash the program on Windows, as its thread-local objects were destroyed.
  local bin=$WORK/statements-proof
  mkdir -p "$bin"
  python3 -m zipfile -e "$PORTABLE" "$bin"
  cp "$STATEMENTS_PROOF" "$bin"/*/
  check "twenty rounds of the report queries over TLS end cleanly" \
    bash -c 'cd "$1" && timeout 300 "$WINE" "$2" "$3" 20' - "$data_c" "$(echo "$bin"/*/plataora-statements-proof.exe)" \
    "postgresql://postgres@localhost:$port/$db?sslmode=verify-full"
  start_in "$WORK/pg-require" "postgresql://postgres@localhost:$port/$db?sslmode=require" || return 0
  check "refresh over TLS (require) shows no error box" test -z "$box"
  stop_program
  # The right server at an address whose name the certificate does not carry.
  start_in "$WORK/pg-mismatch" \
    "postgresql://postgres@wrong.example:$port/$db?hostaddr=127.0.0.1&sslmode=verify-full" || return 0
  check "a certificate for another name is refused with an error box" test -n "$box"
  [ -z "$box" ] || import -window "$box" "$WORK/tls-refused.png"
  stop_program
}
export -f start_in stop_program postgres_step check pass fail click refresh export_ wait_for_capture error_box winpath \
  find_window
export WINE PROGRAM_WIN WORK PROOF CAPTURED PORTABLE STATEMENTS_PROOF WINEPREFIX
PLATAORA_PG_SERVER_OPTIONS="-c ssl=on -c ssl_cert_file=$TLS/server.crt -c ssl_key_file=$TLS/server.key -c hba_file=$TLS/pg_hba.conf" \
  bash scripts/with-postgres.sh "$PROOF" postgresql FIESC -- bash -c 'failures=0; postgres_step; exit $failures' ||
  failures=$((failures + 1))
rm -rf "$TLS"
timeout 60 "$WINESERVER" -k 2>/dev/null || true

echo "7. folders of dBASE and Paradox tables"
# The rows older tables hold (Romanian s and t with a cedilla, blank hours, a
# memo), once in an SQLite file and once as tables in code page 1250: the
# workbooks exported from the two are the same, whole.
next_capture() { echo $(($(find "$CAPTURED" -name 'captured-*.xlsx' | wc -l) + 1)); }
# In the data folder, whose name holds ș, ț and a space. Paradox tables also
# in DOS 852, and as the old engine leaves them while its program is open
# beside us: its net, lock and index files lie in the folder too. Each folder's
# workbook equals the SQLite file's, and not a byte of the folder changes. A
# build made without pxlib says why in an error box when given Paradox tables.
folder_hashes() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
with_pxlib=
[ ! -f "$WINDOWS_PREFIX/lib/libpx.a" ] || with_pxlib=1
for kind in dbase paradox paradox852; do
  prefix=${kind%852}
  TABLES="$DATA/Tabele $kind"
  "$PROOF" tables "$TABLES" FIESC "$kind"
  before=$(folder_hashes "$TABLES/tables/Tabele")
  if [ "$prefix" = paradox ] && [ -z "$with_pxlib" ]; then
    if start_in "$TABLES/tables" "paradox:Tabele"; then
      check "a build without pxlib says so in an error box when pointed at Paradox tables" test -n "$box"
      stop_program
    fi
    continue
  fi
  from_sqlite=$(next_capture)
  if start_in "$TABLES/sqlite" "Ravelis.db"; then
    export_
    check "$kind: the workbook from the SQLite file reaches the program .xlsx opens with" \
      wait_for_capture "$from_sqlite"
    stop_program
  fi
  from_tables=$(next_capture)
  if start_in "$TABLES/tables" "$prefix:Tabele"; then
    check "$kind: refresh from the tables shows no error box" test -z "$box"
    export_
    check "$kind: the workbook reaches the program .xlsx opens with" wait_for_capture "$from_tables"
    check "$kind: the workbook from the tables is the one from the SQLite file" \
      "$PROOF" same "$CAPTURED/captured-$from_sqlite.xlsx" "$CAPTURED/captured-$from_tables.xlsx"
    stop_program
  fi
  check "$kind: the tables' folder is as it was, lock and index files included" \
    test "$before" = "$(folder_hashes "$TABLES/tables/Tabele")"
done
timeout 60 "$WINESERVER" -k 2>/dev/null || true

echo "7b. a table another program keeps to itself"
# Another Windows program holds PERSONAL.DB open with no sharing at all: the
# refresh says which table and what to do, the window stays usable, and once
# the other program lets go the next refresh works.
if [ -n "$with_pxlib" ]; then
  TABLES="$DATA/Tabele paradox"
  mkdir -p "$WINEPREFIX/drive_c/tools"
  cp "$HOLDER_EXE" "$WINEPREFIX/drive_c/tools/"
  held="$TABLES/tables/Tabele/PERSONAL.DB"
  rm -f "$WORK/let-go"
  timeout 600 "$WINE" 'C:\tools\plataora-hold-file.exe' "$(winpath "$held")" "$(winpath "$WORK")\let-go" \
    >"$WORK/holder.log" 2>&1 &
  HOLDER_PID=$!
  for i in $(seq 1 60); do grep -q held "$WORK/holder.log" 2>/dev/null && break; sleep 0.5; done
  check "the other program holds the table" grep -q held "$WORK/holder.log"
  if start_in "$TABLES/tables" "paradox:Tabele"; then
    check "the refresh shows an error box" test -n "$box"
    if [ -n "$box" ]; then
      # The box's text, as a user copies it (Ctrl+C in a message box).
      printf '' | xclip -selection clipboard 2>/dev/null || true
      xdotool windowfocus --sync "$box" key --window "$box" ctrl+c 2>/dev/null || true
      sleep 1
      said=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
      check "the box names the table" grep -qi 'personal\.db' <<<"$said"
      # In Romanian, the prefix's language.
      check "the box says, in Romanian, to close it in the other program, then refresh" \
        grep -q 'un alt program îl ține deschis.*Închideți tabelul în acel program.*apoi actualizați' \
        <<<"$(tr '\n' ' ' <<<"$said")"
      import -window "$box" "$WORK/table-held.png"
      xdotool windowfocus --sync "$box" key --window "$box" Return 2>/dev/null || true
      sleep 2
      check "the box closes" test -z "$(error_box 3 || true)"
    fi
    touch "$WORK/let-go"
    for i in $(seq 1 30); do kill -0 "$HOLDER_PID" 2>/dev/null || break; sleep 1; done
    check "the other program lets go" bash -c "! kill -0 $HOLDER_PID 2>/dev/null"
    refresh
    sleep 3
    box=$(error_box 5 || true)
    check "once it has let go, the refresh works" test -z "$box"
    stop_program
  fi
else
  echo "  skipped: this build reads no Paradox tables"
fi
timeout 60 "$WINESERVER" -k 2>/dev/null || true

echo "8. silent uninstall"
# The uninstaller deletes the Start-menu entry it made, at the path it
# computes: a path written into its registry key since is left alone.
printf 'not the installer%s\n' "'s" >"$WORK/victim.txt"
timeout 60 "$WINE" reg add 'HKCU\Software\plataora' /v StartMenuEntry /d "$(winpath "$WORK/victim.txt")" /f \
  >/dev/null 2>&1 || true
timeout 300 "$WINE" "$(winpath "$INSTDIR/uninstall.exe")" /S /CurrentUser >/dev/null 2>&1 || true
timeout 120 "$WINESERVER" -w
check "a file the registry key was made to name is not deleted" test -f "$WORK/victim.txt"
left=$(find "$INSTDIR" 2>/dev/null | head -n5 || true)
check "nothing is left in the install folder ($installed_files files were installed)" test -z "$left"
check "the Start-menu entry is gone" test ! -e "$APPDATA/Microsoft/Windows/Start Menu/Programs/plataora.lnk"
check "the uninstall registration is gone" bash -c "! timeout 60 '$WINE' reg query '$UNINSTKEY' >/dev/null 2>&1"
check "the program's settings key is gone" bash -c "! timeout 60 '$WINE' reg query 'HKCU\\Software\\plataora' >/dev/null 2>&1"
check "the planner's data folder is kept" test -f "$DATA/Ravelis.db"

echo "9. silent install for all users"
# No data folder in Public Documents, which every user can write: the shared
# entry starts each user's program in their own documents folder.
timeout 300 "$WINE" cmd /c "$(winpath "$SETUP") /S /AllUsers" >/dev/null 2>&1 || true
timeout 120 "$WINESERVER" -w
PUBLIC_DOCS=$(unixpath "$(timeout 30 "$WINE" cmd /c echo %PUBLIC% 2>/dev/null | tr -d '\r')")/Documents
ALL_USERS_LNK=$(unixpath "$(timeout 30 "$WINE" cmd /c echo %PROGRAMDATA% 2>/dev/null | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs/plataora.lnk
check "the all-users Start-menu entry is there" test -f "$ALL_USERS_LNK"
check "it starts the program in each user's own data folder (--data-folder)" \
  python3 -c 'import sys; sys.exit("--data-folder".encode("utf-16-le") not in open(sys.argv[1], "rb").read())' \
  "$ALL_USERS_LNK"
check "no data folder is made in Public Documents" test ! -e "$PUBLIC_DOCS/plataora"
ALL_USERS_DIR=$(unixpath "$(timeout 60 "$WINE" reg query 'HKLM\Software\plataora' /v InstallFolder 2>/dev/null |
  sed -n 's/.*REG_SZ *//p' | tr -d '\r')")
if [ -n "$ALL_USERS_DIR" ] && [ -f "$ALL_USERS_DIR/uninstall.exe" ]; then
  timeout 300 "$WINE" "$(winpath "$ALL_USERS_DIR/uninstall.exe")" /S /AllUsers >/dev/null 2>&1 || true
  timeout 120 "$WINESERVER" -w
  check "the all-users uninstall leaves nothing in the install folder" test -z "$(find "$ALL_USERS_DIR" 2>/dev/null | head -n1)"
  check "the all-users Start-menu entry is gone" test ! -e "$ALL_USERS_LNK"
else
  fail "the all-users install registered its install folder"
fi

echo "10. the MSI, per machine, with a shared data folder"
# Deployment as Group Policy does it: silent, per machine, the data folder a
# public property. Then an MSI of a higher version over it, then removal.
MSI_DATA_WIN='C:\Date comune ședințe'
# Step 4 registered the built-in spreadsheet's server under that name here.
excel_class() {
  timeout 60 "$WINE" reg query 'HKCR\Excel.Application\CLSID' /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p'
}
excel_before=$(excel_class)
timeout 300 "$WINE" msiexec /i "$(winpath "$MSI")" /qn "DATAFOLDER=$MSI_DATA_WIN" >/dev/null 2>&1 || true
timeout 120 "$WINESERVER" -w
MSI_DIR=$WINEPREFIX/drive_c/Program\ Files/plataora
MSI_DATA=$(unixpath "$MSI_DATA_WIN")
zip_files=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(n.split("/", 1)[1] for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$PORTABLE")
msi_files=$(cd "$MSI_DIR" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
check "the MSI installs exactly the zip's files under Program Files" test "$zip_files" = "$msi_files"
check "the shared data folder is made" test -d "$MSI_DATA"
msi_lnk=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/plataora.lnk' | head -n1)
check "the Start-menu entry is there" test -n "$msi_lnk"
check "the MSI writes nothing under Excel's names" bash -c '! msiinfo export "$1" Registry | grep -qi excel' - "$MSI"
check "Excel.Application is as it was before the MSI" test "$(excel_class)" = "$excel_before"
"$PROOF" database "$MSI_DATA" FIM
PROGRAM_WIN=$(winpath "$MSI_DIR/plataora.exe")
if start_in "$MSI_DATA" Ravelis.db; then
  check "the program installed by the MSI refreshes with no error box" test -z "$box"
  stop_program
fi
msi_versions() {
  timeout 60 "$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | awk '/DisplayName +REG_SZ +plataora$/ {found=1; next} found && /DisplayVersion/ {print $3; found=0}'
}
check "the MSI registers version $VERSION for removal" test "$(msi_versions)" = "$VERSION"
# The same files as a higher version: it replaces the first in place, keeping
# the data folder that the first was given.
mkdir -p "$WORK/msi-next"
python3 -m zipfile -e "$PORTABLE" "$WORK/msi-next"
bash scripts/make-msi.sh "$WORK/msi-next/plataora-$VERSION" "$VERSION.1" \
  build-windows/packaging/windows/plataora.ico "$WORK/plataora-next.msi" >/dev/null 2>&1
timeout 300 "$WINE" msiexec /i "$(winpath "$WORK/plataora-next.msi")" /qn >/dev/null 2>&1 || true
timeout 120 "$WINESERVER" -w
check "the higher version replaces the first: one entry, version $VERSION.1" test "$(msi_versions)" = "$VERSION.1"
check "the upgrade keeps the files in place" test -f "$MSI_DIR/plataora.exe"
check "the upgrade keeps the shared data folder for the Start-menu entry" \
  bash -c "timeout 60 '$WINE' reg query 'HKLM\\Software\\plataora' /v DataFolder >/dev/null 2>&1"
timeout 300 "$WINE" msiexec /x "$(winpath "$WORK/plataora-next.msi")" /qn >/dev/null 2>&1 || true
timeout 120 "$WINESERVER" -w
check "removal leaves nothing under Program Files" test ! -e "$MSI_DIR"
check "removal takes the Start-menu entry" test -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/plataora.lnk')"
check "removal takes the product's registry key" \
  bash -c "! timeout 60 '$WINE' reg query 'HKLM\\Software\\plataora' >/dev/null 2>&1"
check "removal takes the uninstall entry" test -z "$(msi_versions)"
check "the shared data folder stays, with the planners' files" test -f "$MSI_DATA/Ravelis.db"

echo "$failures failed"
exit $((failures > 0))
