#!/usr/bin/env bash
# The Windows build under Wine, against real COM: cross-builds (scripts/mingw-build.sh),
# then in a fresh Wine prefix registers the built-in spreadsheet's COM server as
# "Excel.Application" and runs the checks. Nothing is left running afterwards.
# On two cores: about half a minute from a fresh prefix to the last check; the
# first cross build (libxlsxwriter included) takes about three minutes more.
set -euo pipefail
cd "$(dirname "$0")/.."

phase_start=$(date +%s)
bash scripts/mingw-build.sh >/dev/null

BUILD=$PWD/build-mingw
# The server with the checks' hooks (tests/wine/test_server_main.cpp); the program's has none.
SERVER=$BUILD/tests/wine/plataora-spreadsheet-test-server.exe
TESTS=$BUILD/tests/wine/plataora-wine-tests.exe

start=$(date +%s)
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/plataora-wine.XXXXXX") # owned by whoever runs the tests
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
# The planners' Windows: Romanian system locale (0x0418, code page 1250), which
# Wine takes from the host's locale, and a user whose name holds Ș (Wine names
# the prefix's user, and its profile folder, after USER). Wine's commands alone
# get them.
if ! locale -a 2>/dev/null | grep -qix 'ro_RO\.utf-\?8'; then
  echo "wine-tests: the ro_RO.UTF-8 locale is missing (bash scripts/install-deps.sh test makes it)" >&2
  exit 1
fi
ROMANIAN=(env LC_ALL=ro_RO.UTF-8 LANG=ro_RO.UTF-8 USER=Ștefan)
# Wine's own wrapper asks for the 32-bit loader it does not need here.
WINE=$(command -v wine64 || true)
[ -n "$WINE" ] || WINE=/usr/lib/wine/wine64
WINESERVER=$(command -v wineserver || true)
[ -n "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

finish() {
  # Bounded: a server that outlived its client would otherwise keep wineserver waiting.
  timeout 20 "$WINESERVER" -w 2>/dev/null || "$WINESERVER" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap finish EXIT

timeout 120 "${ROMANIAN[@]}" "$WINE" wineboot --init >/dev/null 2>&1
# wineboot returns while the prefix's services are still being set up; COM's
# activation service (RpcSs) fails to start if the checks come in before then.
timeout 60 "$WINESERVER" -w
# Machine-wide (HKLM\Software\Classes): Wine does not read per-user class registrations.
timeout 30 "${ROMANIAN[@]}" "$WINE" "$SERVER" /RegServer Excel.Application >/dev/null 2>&1

status=0
output=$(timeout 150 "${ROMANIAN[@]}" "$WINE" "$TESTS") || status=$?
# The driver's closing "N passed, N failed" stays the last line.
printf '%s\n' "$output" | sed '$d'
echo "Wine prefix made and checks run in $(($(date +%s) - start)) s"
# The Windows program itself (installer, window, uninstall) needs the Windows Qt,
# which takes about an hour to build once: it runs when that is in the cache.
if bash scripts/windows-deps.sh --ready; then
  bash scripts/wine-window-tests.sh || status=1
else
  echo "The Windows program under Wine: skipped, its Qt is not built yet (build it once with: bash scripts/windows-deps.sh)"
fi
phase=$(($(date +%s) - phase_start))
echo "Windows phase (cross build and checks under Wine): $((phase / 60)) min $((phase % 60)) s"
printf '%s\n' "$output" | tail -n1
if [ "$status" -ne 0 ]; then echo "wine-tests: exit status $status" >&2; fi
exit $status
