#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows program as a Windows user meets it, under Wine in a fresh prefix
# on a private X server (Xvfb), clicked with xdotool: builds the packages
# (scripts/windows-build.sh), the Windows helpers the steps put in the prefix
# (scripts/mingw-build.sh) and the Linux side of the checks (the Linux program
# included, whose export the Windows one is compared with), then runs the
# steps, one CTest test each (tests/wine_window/CMakeLists.txt):
#   ctest --preset windows [CTEST OPTIONS...]     e.g. -R 'window\.tables' -V
# Needs the Windows libraries (scripts/windows-deps.sh --ready).
# WINDOW_SHOT=<file.png> keeps a screenshot of the window after a refresh,
# ROMANIAN_BOX_SHOT=<file.png> one of the Romanian error box.
set -euo pipefail
# The steps run in the build's folder: the screenshots' paths as given here.
for shot in WINDOW_SHOT ROMANIAN_BOX_SHOT; do
  [ -z "${!shot:-}" ] || export "$shot=$(realpath -m "${!shot}")"
done
cd "$(dirname "$0")/.."

bash scripts/windows-build.sh >/dev/null
bash scripts/mingw-build.sh >/dev/null
[ -f build/CMakeCache.txt ] || cmake --preset quick >/dev/null
cmake --build build -j2 --target plataora plataora-window-proof plataora-window-layout-file >/dev/null
ctest --preset windows "$@"
