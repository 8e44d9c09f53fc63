#!/usr/bin/env bash
# Cross-builds the export core, the built-in spreadsheet, its COM server and the
# Wine checks for 64-bit Windows into build-mingw/. libxlsxwriter is not packaged
# for mingw-w64, so Debian's source package is built once with the cross
# toolchain into build-mingw/deps/prefix, with a static zlib beside it.
set -euo pipefail
cd "$(dirname "$0")/.."

ROOT=$PWD
BUILD=$ROOT/build-mingw
DEPS=$BUILD/deps
PREFIX=$DEPS/prefix
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=${JOBS:-2}

if [ ! -f "$PREFIX/lib/libxlsxwriter.a" ]; then
  rm -rf "$DEPS/source" "$DEPS/xlsxwriter-build"
  mkdir -p "$DEPS/source"
  (cd "$DEPS/source" && apt-get source -qq libxlsxwriter >/dev/null 2>&1) || {
    echo "mingw-build: 'apt-get source libxlsxwriter' failed (are deb-src entries set up? see scripts/install-deps.sh)" >&2
    exit 1
  }
  SOURCE=$(find "$DEPS/source" -mindepth 1 -maxdepth 1 -type d -name 'libxlsxwriter-*' | head -n1)
  cmake -S "$SOURCE" -B "$DEPS/xlsxwriter-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a >"$DEPS/configure.log" 2>&1 ||
    { cat "$DEPS/configure.log" >&2; exit 1; }
  cmake --build "$DEPS/xlsxwriter-build" -j"$JOBS" >/dev/null
  cmake --install "$DEPS/xlsxwriter-build" >/dev/null
  # The import library must not be found before the archive: the programs are
  # linked statically and run without zlib1.dll.
  cp /usr/x86_64-w64-mingw32/lib/libz.a "$PREFIX/lib/libz.a"
fi

PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DPLATAORA_MINGW_PREFIX="$PREFIX" \
  -DCMAKE_BUILD_TYPE=Release -DPLATAORA_WITH_QT=OFF -DPLATAORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target plataora-spreadsheet-server plataora-spreadsheet-test-server plataora-wine-tests
