#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows build under Wine, against real COM: cross-builds (scripts/mingw-build.sh),
# then runs the mingw build's tests (ctest --preset mingw), which in a fresh Wine
# prefix register the built-in spreadsheet's COM server as "Excel.Application" and
# run the checks (tests/wine/CMakeLists.txt). Nothing is left running afterwards.
# On two cores: about half a minute from a fresh prefix to the last check; the
# first cross build (libxlsxwriter included) takes about three minutes more.
set -euo pipefail
cd "$(dirname "$0")/.."

phase_start=$(date +%s)
bash scripts/mingw-build.sh >/dev/null

start=$(date +%s)
status=0
ctest --preset mingw || status=$?
echo "Wine prefix made and checks run in $(($(date +%s) - start)) s"
# The Windows program itself (installer, window, uninstall; ctest --preset
# windows) needs the Windows Qt, which takes about an hour to build once: its
# checks run when that is in the cache, and are otherwise skipped, saying so.
if bash scripts/windows-deps.sh --ready; then
  bash scripts/wine-window-tests.sh || status=1
else
  echo "SKIPPED: the Windows program's checks under Wine (window.*): its Qt is not built yet (build it once with: bash scripts/windows-deps.sh)"
fi
phase=$(($(date +%s) - phase_start))
echo "Windows phase (cross build and checks under Wine): $((phase / 60)) min $((phase % 60)) s"
# The checks' closing "N passed, N failed" stays the last line.
grep -E '^[0-9]+ passed, [0-9]+ failed$' build-mingw/Testing/Temporary/LastTest.log 2>/dev/null | tail -n1 || true
if [ "$status" -ne 0 ]; then echo "wine-tests: exit status $status" >&2; fi
exit $status
