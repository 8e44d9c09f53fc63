#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross-builds the export core, the built-in spreadsheet, its COM server, the
# Wine checks and the stand-in for the program .xlsx files open with, for
# 64-bit Windows, into build-mingw/. These need no Qt: only libxlsxwriter (with
# a static zlib), which scripts/windows-deps.sh builds once into its cache
# folder; only that part of it is asked for here.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=${JOBS:-2}

PREFIX=$(PLATAORA_DEPS_PARTS=xlsxwriter bash scripts/windows-deps.sh | tail -n1)

# The "mingw" preset: its options, its targets, and Wine as the emulator of its tests.
cmake --preset mingw -DPLATAORA_MINGW_PREFIX="$PREFIX" >/dev/null
cmake --build --preset mingw -j"$JOBS"
