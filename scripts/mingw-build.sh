#!/usr/bin/env bash
# Cross-builds the export core, the built-in spreadsheet, its COM server, the
# Wine checks and the stand-in for the program .xlsx files open with, for
# 64-bit Windows, into build-mingw/. These need no Qt: only libxlsxwriter (with
# a static zlib), which scripts/windows-deps.sh builds once into its cache
# folder; only that part of it is asked for here.
set -euo pipefail
cd "$(dirname "$0")/.."

ROOT=$PWD
BUILD=$ROOT/build-mingw
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=${JOBS:-2}

PREFIX=$(PLATAORA_DEPS_PARTS=xlsxwriter bash scripts/windows-deps.sh | tail -n1)

cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DPLATAORA_MINGW_PREFIX="$PREFIX" \
  -DCMAKE_BUILD_TYPE=Release -DPLATAORA_WITH_QT=OFF -DPLATAORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target plataora-spreadsheet-server plataora-spreadsheet-test-server \
  plataora-wine-tests plataora-xlsx-capture plataora-hold-file
