#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the Windows build's programs under Wine: CTest's emulator in the mingw
# and windows builds (CMakePresets.json), and the steps that make and end the
# Wine prefix their checks run in (tests/wine/CMakeLists.txt,
# tests/wine_window/CMakeLists.txt):
#   run-under-wine.sh PROGRAM.exe [ARGS...]   runs PROGRAM in the prefix
#   run-under-wine.sh --boot                  makes a fresh prefix
#   run-under-wine.sh --wait                  waits, a bounded time, until nothing runs in it
#   run-under-wine.sh --kill                  ends what still runs in it
#   run-under-wine.sh --end                   ends what still runs in it and removes it
# The prefix is WINEPREFIX, which the tests set; --boot and --end touch only a
# prefix that --boot made. Quiet, without Mono and Gecko, and without menu
# entries or file associations on this machine's desktop. Headless, unless
# PLATAORA_WINE_DISPLAY names an X display (the window's checks). The
# planners' Windows: Romanian system locale (0x0418, code page 1250), which Wine
# takes from the host's locale, and a user whose name holds Ș (Wine names the
# prefix's user, and its profile folder, after USER).
set -euo pipefail

if [ -z "${WINEPREFIX:-}" ]; then
  echo "run-under-wine: WINEPREFIX is not set (the tests of the mingw build set it)" >&2
  exit 2
fi
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export DISPLAY=${PLATAORA_WINE_DISPLAY:-}
ROMANIAN=(env LC_ALL=ro_RO.UTF-8 LANG=ro_RO.UTF-8 USER=Ștefan)
# Wine's own wrapper asks for the 32-bit loader it does not need here.
WINE=$(command -v wine64 || true)
[ -n "$WINE" ] || WINE=/usr/lib/wine/wine64
WINESERVER=$(command -v wineserver || true)
[ -n "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
# What --boot leaves in the prefix, so that nothing else is ever removed.
MARK=$WINEPREFIX/.plataora-test-prefix

end_prefix() {
  [ -e "$WINEPREFIX" ] || return 0
  if [ ! -e "$MARK" ]; then
    echo "run-under-wine: $WINEPREFIX was not made by --boot: left as it is" >&2
    exit 1
  fi
  # Bounded: a server that outlived its client would otherwise keep wineserver waiting.
  timeout 20 "$WINESERVER" -w 2>/dev/null || "$WINESERVER" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}

case "${1:-}" in
  --boot)
    if ! locale -a 2>/dev/null | grep -qix 'ro_RO\.utf-\?8'; then
      echo "run-under-wine: the ro_RO.UTF-8 locale is missing (bash scripts/install-deps.sh test makes it)" >&2
      exit 1
    fi
    end_prefix
    mkdir -p "$WINEPREFIX"
    : >"$MARK"
    timeout 120 "${ROMANIAN[@]}" "$WINE" wineboot --init >/dev/null 2>&1
    # wineboot returns while the prefix's services are still being set up; COM's
    # activation service (RpcSs) fails to start if the checks come in before then.
    timeout 60 "$WINESERVER" -w
    ;;
  --wait)
    timeout "${2:-120}" "$WINESERVER" -w 2>/dev/null || "$WINESERVER" -k 2>/dev/null || true
    ;;
  --kill)
    timeout 20 "$WINESERVER" -k 2>/dev/null || true
    ;;
  --end)
    end_prefix
    ;;
  "")
    echo "usage: $0 PROGRAM.exe [ARGS...] | --boot | --wait [SECONDS] | --kill | --end" >&2
    exit 2
    ;;
  *)
    exec "${ROMANIAN[@]}" "$WINE" "$@"
    ;;
esac
