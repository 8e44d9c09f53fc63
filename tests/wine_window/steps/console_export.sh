# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.console_export: plataora.exe --export, typed in cmd. The Windows
# program is a window program that answers a command line in the console it
# was started from: each case below runs from cmd on a console (a
# pseudo-terminal, which Wine makes a Windows console of), then with the
# stream the text belongs to sent to NUL (the console shows none of it: it was
# that stream), redirected by cmd into a file, and with cmd's own output a
# pipe, as a scheduled task's is. Each time the exit status is the case's,
# and the text is the Linux program's for the same folder; the console shows
# Romanian as it is, and a file or pipe gets it in the local code page (1250).
# The workbook written is the Linux program's for the same folder, whole.
. "$(dirname "$0")/../window_helper.sh"

# The portable zip's files, as a user unpacks them.
rm -rf "$WINEPREFIX/drive_c/Portable"
python3 -m zipfile -e "$PORTABLE" "$WINEPREFIX/drive_c/Portable"
EXE="C:\\Portable\\plataora-$VERSION\\plataora.exe"
LINUX=$PLATAORA_NATIVE_BUILD/app/plataora
GOOD_WIN='C:\Export ședințe'
GOOD="$WINEPREFIX/drive_c/Export ședințe"
BROKEN_WIN='C:\Export stricat'
BROKEN="$WINEPREFIX/drive_c/Export stricat"
mkdir -p "$GOOD" "$BROKEN" "$WINEPREFIX/drive_c/Rapoarte" "$WORK/linux"
"$PROOF" database "$GOOD" FIM
"$PROOF" database "$BROKEN" FIM
sqlite3 "$BROKEN/Ravelis.db" 'drop table posturi'
rm -f "$WINEPREFIX"/drive_c/Rapoarte/*

# What the Linux program says for the same folders, past its name and the file's.
linux_says() {
  { "$LINUX" "$@" 2>&1 >/dev/null || true; } | sed -n 's/^plataora: //p' |
    sed 's|^.*\.xlsx written: |written: |; s|^s-a scris .*\.xlsx: |s-a scris: |'
}
linux_en=$(linux_says --language en --force --export "$WORK/linux/FIM.xlsx" "$GOOD")
linux_ro=$(linux_says --language ro --force --export "$WORK/linux/FIM.xlsx" "$GOOD")
linux_broken=$(linux_says --language en --export "$WORK/linux/broken.xlsx" "$BROKEN")
[ -n "$linux_en" ] && [ -n "$linux_ro" ] && [ -n "$linux_broken" ] ||
  { echo "the Linux program said nothing for the folders: $LINUX"; exit 1; }
summary_en=${linux_en%%$'\n'*}
summary_en=${summary_en#written: }
summary_ro=${linux_ro%%$'\n'*}
summary_ro=${summary_ro#s-a scris: }
warning_ro=${linux_ro#*$'\n'}

# The screen of a console, as text: what Wine's console draws on the terminal,
# its cursor moves and erasures taken out.
screen_text() {
  python3 -c '
import re, sys
s = open(sys.argv[1], "rb").read().decode("utf-8", "replace")
s = s.replace("\x1b[K\x1b[1C", " ")
s = re.sub(r"\x1b\[(\d+)C", lambda m: " " * int(m.group(1)), s)
s = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", "", s)
sys.stdout.write(s.replace("\r", ""))' "$1"
}
# cmd /c ARGS... on a console: the screen's text in $WORK/screen.txt; the exit status is cmd's.
on_console() {
  local line="" argument
  for argument in "$@"; do line+=" $(printf '%q' "$argument")"; done
  timeout 120 script -qec "stty cols 500; $WINE cmd /c$line" /dev/null >"$WORK/screen.raw"
  local status=$?
  screen_text "$WORK/screen.raw" >"$WORK/screen.txt"
  return "$status"
}
from_1250() { iconv -f CP1250 -t UTF-8 "$1" 2>/dev/null || cat "$1"; }
# holds FILE TEXT: every line of TEXT is in FILE; holds_none: none is.
holds() { local line; while IFS= read -r line; do grep -qF -- "$line" "$1" || return 1; done <<<"$2"; }
holds_none() { local line; while IFS= read -r line; do ! grep -qF -- "$line" "$1" || return 1; done <<<"$2"; }

# case NAME STATUS STREAM TEXT ARGUMENTS...: plataora.exe ARGUMENTS exits with
# STATUS and writes TEXT (fixed text, each of its lines) to STREAM (stderr|stdout).
case_() {
  local name=$1 expected=$2 stream=$3 text=$4 status
  shift 4
  local silence='2>NUL' redirect="2>C:\\Rapoarte\\said.txt"
  [ "$stream" = stderr ] || { silence='>NUL'; redirect=">C:\\Rapoarte\\said.txt"; }
  echo "$name: plataora.exe $*"

  status=0
  on_console "$EXE" "$@" || status=$?
  check "$name, on a console: exit status $expected" test "$status" = "$expected"
  check "$name, on a console: it shows the text" holds "$WORK/screen.txt" "$text"
  [ "$failed" -eq 0 ] || { echo "  the console showed:"; cat "$WORK/screen.txt"; }

  status=0
  on_console "$EXE" "$@" "$silence" || status=$?
  check "$name, $silence: exit status $expected" test "$status" = "$expected"
  check "$name, $silence: the console shows none of the text: it went to $stream" \
    holds_none "$WORK/screen.txt" "$text"

  rm -f "$WINEPREFIX/drive_c/Rapoarte/said.txt"
  status=0
  on_console "$EXE" "$@" "$redirect" || status=$?
  check "$name, $redirect: exit status $expected" test "$status" = "$expected"
  from_1250 "$WINEPREFIX/drive_c/Rapoarte/said.txt" >"$WORK/said.txt" 2>/dev/null || : >"$WORK/said.txt"
  check "$name, $redirect: the file holds the text" holds "$WORK/said.txt" "$text"

  status=0
  timeout 120 "$WINE" cmd /c "$EXE" "$@" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
  check "$name, cmd's output a pipe: exit status $expected" test "$status" = "$expected"
  from_1250 "$WORK/$stream" >"$WORK/said.txt"
  check "$name, cmd's output a pipe: $stream has the text" holds "$WORK/said.txt" "$text"
}

case_ written 0 stderr "FIM.xlsx written: $summary_en"$'\n'"${linux_en#*$'\n'}" \
  --language en --force --export 'C:\Rapoarte\FIM.xlsx' "$GOOD_WIN"
check "the workbook is the Linux program's for the same folder, whole" \
  "$PROOF" same "$WINEPREFIX/drive_c/Rapoarte/FIM.xlsx" "$WORK/linux/FIM.xlsx"
check "the workbook is the sheet the Linux tests expect" "$PROOF" compare "$WINEPREFIX/drive_c/Rapoarte/FIM.xlsx" FIM
# The prefix's language: Romanian, ă, î and „ ” included.
case_ written.ro 0 stderr "FIM.xlsx: $summary_ro"$'\n'"$warning_ro" --force --export 'C:\Rapoarte\FIM.xlsx' "$GOOD_WIN"
case_ database_failed 1 stderr "plataora.exe: $linux_broken" \
  --language en --export 'C:\Rapoarte\broken.xlsx' "$BROKEN_WIN"
check "a failed export leaves no workbook" test ! -e "$WINEPREFIX/drive_c/Rapoarte/broken.xlsx"
case_ file_missing 2 stderr "plataora.exe: --export needs the name of the workbook file to write" \
  --language en --export
case_ file_exists 2 stderr 'C:\Rapoarte\FIM.xlsx exists already: add --force to replace it' \
  --language en --export 'C:\Rapoarte\FIM.xlsx' "$GOOD_WIN"
case_ help 0 stdout "plataora.exe --export FILE.xlsx [--force] [FOLDER | --data-folder]" --language en --help
