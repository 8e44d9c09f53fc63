# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# What the window's checks under Wine share (sourced by each step in steps/,
# which CTest runs: tests/wine_window/CMakeLists.txt): the prefix and the X
# display the first step made, the installed program, and the user's hands:
# install, start, click, read a box, catch the workbook handed over.
#
# CTest gives each step, in its environment:
#   PLATAORA_WINDOW_WORK     the steps' folder: the prefix, its home, the display's number
#   PLATAORA_WINDOWS_BUILD   the windows build (its packages, its statements proof)
#   PLATAORA_NATIVE_BUILD    the Linux build (plataora-window-proof, window-layout.sh)
#   PLATAORA_MINGW_BUILD     the mingw build (the capture program, the holder, the COM server)
#   PLATAORA_MINGW_PREFIX    the Windows libraries' folder
#   PLATAORA_VERSION         the packages' version
# A check that fails is told and fails the step at its end; the others still run.
set -euo pipefail

WINDOW_CHECKS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$WINDOW_CHECKS/../.." && pwd)
WORK=${PLATAORA_WINDOW_WORK:?the window checks run from CTest: ctest --preset windows}
WINE=$ROOT/tests/wine/run-under-wine.sh
export WINEPREFIX=$WORK/prefix
# A new prefix links Documents, Desktop... to the home folder: keep them in ours.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
# The program speaks the prefix's language, Romanian, unless LANGUAGE says
# otherwise: this machine's own choice stays out of the prefix.
unset LANGUAGE
[ ! -s "$WORK/display" ] || export PLATAORA_WINE_DISPLAY=:$(head -n1 "$WORK/display") DISPLAY=:$(head -n1 "$WORK/display")

VERSION=$PLATAORA_VERSION
PACKAGES=$PLATAORA_WINDOWS_BUILD/packages
SETUP=$PACKAGES/plataora-setup-$VERSION.exe
PORTABLE=$PACKAGES/plataora-$VERSION-windows-x64.zip
MSI=$PACKAGES/plataora-$VERSION.msi
PROOF=$PLATAORA_NATIVE_BUILD/tests/wine_window/plataora-window-proof
# The window's designed layout as the Linux build wrote it (BitBtn1_CENTRE_X...).
# shellcheck source=/dev/null
. "$PLATAORA_NATIVE_BUILD/window-layout.sh"

# The planners' Windows (tests/wine/run-under-wine.sh): a user named with Ș.
WINE_USER=Ștefan
# The profile's folders by Wine's layout: cmd's echo would write Ș in the
# console's code page (852 here), which no path reads back.
LOCAL_APPDATA=$WINEPREFIX/drive_c/users/$WINE_USER/AppData/Local
APPDATA=$WINEPREFIX/drive_c/users/$WINE_USER/AppData/Roaming
INSTDIR=$LOCAL_APPDATA/Programs/plataora
START_MENU_ENTRY="$APPDATA/Microsoft/Windows/Start Menu/Programs/plataora.lnk"
UNINSTKEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\plataora'
# The current user's data folder, as the installer is told it.
DATA_WIN='C:\Planificare ședințe'
DATA="$WINEPREFIX/drive_c/Planificare ședințe"
# Where the program .xlsx files open with leaves what it was handed (tests/wine/xlsx_capture.cpp).
CAPTURED=$WINEPREFIX/drive_c/capture
WITH_PXLIB=
[ ! -f "$PLATAORA_MINGW_PREFIX/lib/libpx.a" ] || WITH_PXLIB=1
# What a step marks as not run here (CTest's SKIP_RETURN_CODE).
SKIP=77

failed=0
check() {
  local what=$1
  shift
  if "$@"; then echo "  ok: $what"; else echo "  FAILED: $what"; failed=1; fi
}
skip() { echo "  skipped: $*"; exit "$SKIP"; }

reg() { timeout 60 "$WINE" reg "$@" >/dev/null 2>&1; }
reg_value() { # KEY VALUE: the value's data, empty when there is none
  timeout 60 "$WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_[A-Z_]* *//p'
}
winpath() { timeout 30 "$WINE" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unixpath() { timeout 30 "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
settle() { "$WINE" --wait "${1:-120}"; }

# Runs an installer, uninstaller or msiexec, and waits until it and what it
# started have ended.
run_quietly() { timeout 300 "$WINE" "$@" >/dev/null 2>&1 || true; settle; }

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
error_box() { find_window '^Plataora$' "${1:-30}"; }
shot() { import -window "$1" "$WORK/$2.png" 2>/dev/null || true; }

# Starts the program PROGRAM_WIN (the installed one by default) in the folder
# $1, with the environment's assignments that follow, and waits for Form1: its
# id in $window, the program's in $PROGRAM_PID.
PROGRAM_PID=
window=
box=
start_program() {
  local folder=$1
  shift
  : "${PROGRAM_WIN:=$(winpath "$INSTDIR/plataora.exe")}"
  (cd "$folder" && exec env "$@" timeout 600 "$WINE" "$PROGRAM_WIN" >"$WORK/program.log" 2>&1) &
  PROGRAM_PID=$!
  window=$(find_window '^Form1$' 120) || true
  check "Form1 appears" test -n "$window"
  if [ -z "$window" ]; then
    echo "the window did not appear; the program said:"
    cat "$WORK/program.log"
    exit 1
  fi
  sleep 2
}
# A designed button's middle, in client coordinates (the window has no frame
# on a display without a window manager).
click() {
  local x=${1}_CENTRE_X y=${1}_CENTRE_Y
  xdotool mousemove --window "$window" "${!x}" "${!y}" click 1
}
refresh() { click BitBtn1; }
export_() { click BitBtn2; }
# Refreshes, and leaves the error box's id in $box (empty when none came).
refresh_and_look() {
  refresh
  sleep 3
  box=$(error_box "${1:-3}" || true)
}
# In the data folder $1 with the connection setting $2: starts the program and refreshes.
start_in() {
  mkdir -p "$1"
  printf '[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=%s\r\n' "$2" >"$1/Ravelis.ini"
  start_program "$1"
  refresh
  box=$(error_box 30 || true)
}
# The box's text, as a user copies it (Ctrl+C in a message box), on one line.
box_text() {
  printf '' | xclip -selection clipboard 2>/dev/null || true
  xdotool windowfocus --sync "$box" key --window "$box" ctrl+c 2>/dev/null || true
  sleep 1
  timeout 10 xclip -o -selection clipboard 2>/dev/null | tr -d '\r' | tr '\n' ' ' || true
}
close_box() {
  [ -n "$box" ] || return 0
  xdotool windowfocus --sync "$box" key --window "$box" Return 2>/dev/null || xdotool key Return 2>/dev/null || true
  sleep 2
  box=
}
# Closes the box, if any, then the program through its Close button; the exit
# status tells whether the program ended.
stop_program() {
  [ -n "$PROGRAM_PID" ] || return 0
  close_box
  click BitBtn3 2>/dev/null || true
  local i
  for i in $(seq 1 30); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 1; done
  ! kill -0 "$PROGRAM_PID" 2>/dev/null || return 1
  PROGRAM_PID=
}

next_capture() { echo $(($(find "$CAPTURED" -name 'captured-*.xlsx' 2>/dev/null | wc -l) + 1)); }
# Waits for the capture program to have been handed workbook number $1.
wait_for_capture() {
  local i
  for i in $(seq 1 120); do
    [ -f "$CAPTURED/captured-$1.txt" ] && return 0
    sleep 1
  done
  return 1
}
# Exports from the window and checks that the workbook reached the program
# .xlsx opens with (the check named $1, when given); its path in $workbook.
export_and_catch() {
  local n
  n=$(next_capture)
  export_
  workbook=$CAPTURED/captured-$n.xlsx
  check "${1:-the workbook reaches the program .xlsx opens with}" wait_for_capture "$n"
}

# At the step's end: what it started is ended (the program through its Close
# button where it can be), the prefix is quiet for the next step, and a check
# that failed fails the step.
end_step() {
  local status=$?
  stop_program >/dev/null 2>&1 || true
  settle 30
  if [ "$status" -eq 0 ] && [ "$failed" -ne 0 ]; then status=1; fi
  exit "$status"
}
trap end_step EXIT
# A command that stops the step says which.
trap 'echo "  stopped at ${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND"' ERR
