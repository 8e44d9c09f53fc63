#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds, once, the Windows libraries the Windows program needs, with the
# mingw-w64 cross toolchain, from Debian's own source packages:
#   Qt 6 (Core, Gui, Widgets, Sql) from qt6-base, using this machine's Qt tools;
#   SQLite from sqlite3, OpenSSL from openssl, libpq from postgresql-15 (TLS);
#   Qt's SQLite and PostgreSQL drivers against those; libxlsxwriter;
#   then every scripts/windows-deps.d/*.sh (libraries other parts add).
#
# Everything lands in a cache folder outside the checkout, keyed by the Qt
# version, the toolchain and the options, so that another checkout or a second
# run reuses it:
#   ${PLATAORA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/plataora}/mingw-qt<ver>-<toolchain>-<hash>
# Each part leaves a stamp named after a hash of its own recipe, so a run that
# failed half-way resumes at the part that failed, and changing one recipe (or
# one hook script) rebuilds that part and what depends on it, not everything.
# A part that did without something it could not get this time (a hook whose
# library's source the archive did not serve) writes why into $PART_RETRY: it
# counts as built, and the next run that builds runs it again.
#
#   bash scripts/windows-deps.sh            build what is missing; print the prefix last
#   bash scripts/windows-deps.sh --prefix   print the prefix only (builds nothing)
#   bash scripts/windows-deps.sh --ready    exit status 0 when everything is built (builds nothing)
#
# The first run takes about an hour on two cores (Qt is most of it); the
# compilers run under "nice" so that other work on the machine stays responsive.
# Logs: <cache folder>/logs/<part>.log.

main() {
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
HOST=x86_64-w64-mingw32
JOBS=${JOBS:-2}
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
NICE="nice -n ${PLATAORA_NICE:-10}"

QT_VERSION=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//')
[ -n "$QT_VERSION" ] || { echo "windows-deps: qt6-base-dev is not installed (scripts/install-deps.sh)" >&2; exit 1; }
GCC_VERSION=$($HOST-gcc-posix -dumpversion 2>/dev/null) ||
  { echo "windows-deps: $HOST-gcc-posix is missing (scripts/install-deps.sh test)" >&2; exit 1; }

# Only what the program uses: no D-Bus, network, printing or XML. Debian's source
# has no wintab.h, so tablet events are off. OpenGL stays at the Windows default
# (loaded at run time, nothing to build against): the 6.4 Windows platform plugin
# does not compile without it. Qt's bundled third-party libraries are used, so
# the DLLs need nothing from the toolchain's sysroot but its runtime.
QT_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
  -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_sql=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
  -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_odbc=OFF
  -DFEATURE_sql_mysql=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF -DFEATURE_sql_ibase=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_doubleconversion=OFF
)
OPTIONS_HASH=$( { printf '%s\n' "${QT_OPTIONS[@]}"; cat "$TOOLCHAIN"; } | sha256sum | cut -c1-10)
CACHE_ROOT=${PLATAORA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/plataora}
CACHE=$CACHE_ROOT/mingw-qt$QT_VERSION-gcc$GCC_VERSION-posix-$OPTIONS_HASH
PREFIX=$CACHE/prefix
SRC=$CACHE/src
STAMPS=$CACHE/stamps
LOGS=$CACHE/logs

if [ "${1:-}" = --prefix ]; then echo "$PREFIX"; exit 0; fi
# The builds get the toolchain file from the cache folder (its text is in the
# folder's name), so that a build folder never depends on the checkout that
# started it: another checkout resumes it.
if [ "${1:-}" != --ready ]; then
  mkdir -p "$CACHE"
  cp "$TOOLCHAIN" "$CACHE/mingw-w64-x86_64.cmake"
  TOOLCHAIN=$CACHE/mingw-w64-x86_64.cmake
fi
# --ready: exit status 0 when every part is built and current (builds nothing).
if [ "${1:-}" = --ready ]; then CHECK_ONLY=1; NOT_READY=0; fi
[ -n "${CHECK_ONLY:-}" ] || mkdir -p "$PREFIX" "$SRC" "$STAMPS" "$LOGS"
export PREFIX TOOLCHAIN JOBS HOST SRC

local started=$SECONDS
# Qt first: it is the longest, and the program can be built once it is there.
part qt build_qt
part sqlite build_sqlite
part openssl build_openssl
part libpq build_libpq openssl
part qt-sqldrivers build_qt_sqldrivers qt sqlite libpq
part xlsxwriter build_xlsxwriter
local hook
for hook in "$ROOT"/scripts/windows-deps.d/*.sh; do
  [ -e "$hook" ] || continue
  HOOK=$hook part "hook-$(basename "$hook" .sh)" run_hook
done
if [ -n "${CHECK_ONLY:-}" ]; then exit "$NOT_READY"; fi
echo "windows-deps: ready in $((SECONDS - started)) s" >&2
echo "$PREFIX"
}

# part NAME FUNCTION [PARTS IT DEPENDS ON...]: runs FUNCTION unless its stamp is
# there. The stamp's name hashes the function's text (and a hook's script), and
# the stamps of the parts it depends on, so a changed recipe builds again.
part() {
  local name=$1 fn=$2; shift 2
  local key dep
  # PLATAORA_DEPS_PARTS="sqlite openssl": only those parts (to retry one by hand).
  if [ -n "${PLATAORA_DEPS_PARTS:-}" ] && [[ " $PLATAORA_DEPS_PARTS " != *" $name "* ]]; then
    return 0
  fi
  key=$( { declare -f "$fn"; [ -z "${HOOK:-}" ] || cat "$HOOK"
           for dep in "$@"; do cat "$STAMPS/$dep.key" 2>/dev/null || echo missing; done; } |
         sha256sum | cut -c1-16)
  if [ -n "${CHECK_ONLY:-}" ]; then
    [ -f "$STAMPS/$name.key" ] && [ "$(cat "$STAMPS/$name.key")" = "$key" ] || NOT_READY=1
    return 0
  fi
  if [ -f "$STAMPS/$name.key" ] && [ "$(cat "$STAMPS/$name.key")" = "$key" ] && [ ! -f "$STAMPS/$name.retry" ]; then
    return 0
  fi
  # Two runs at once (two checkouts) take turns on a part instead of both building it.
  exec {lock}>"$STAMPS/$name.lock"
  flock "$lock"
  if [ -f "$STAMPS/$name.key" ] && [ "$(cat "$STAMPS/$name.key")" = "$key" ] && [ ! -f "$STAMPS/$name.retry" ]; then
    exec {lock}>&-
    return 0
  fi
  rm -f "$STAMPS/$name.key" "$STAMPS/$name.retry"
  echo "windows-deps: building $name (log: $LOGS/$name.log)" >&2
  local t=$SECONDS
  # Not inside "if" or "||": there bash would ignore "set -e" in the recipe.
  local status=0
  set +e
  ( set -euo pipefail; export PART_RETRY=$STAMPS/$name.retry; "$fn" ) >"$LOGS/$name.log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    rm -f "$STAMPS/$name.retry"
    echo "windows-deps: $name failed; the end of its log:" >&2
    tail -n 40 "$LOGS/$name.log" >&2
    exit 1
  fi
  echo "$key" >"$STAMPS/$name.key"
  exec {lock}>&-
  echo "windows-deps: $name built in $((SECONDS - t)) s" >&2
  if [ -f "$STAMPS/$name.retry" ]; then
    echo "windows-deps: $name: $(cat "$STAMPS/$name.retry")" >&2
  fi
}

# source_of PACKAGE: unpacks Debian's source package once into $SRC; prints its folder.
# A mirror may list a version (a security update) whose files it does not have
# yet: then the other versions it lists are tried, newest first.
source_of() {
  local package=$1 dir version
  dir=$(find "$SRC" -mindepth 1 -maxdepth 1 -type d -name "$package-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    # Unpacked aside and moved into place whole: a run stopped half-way (the
    # test command stops a background build at its deadline) leaves no half
    # tree to be taken for the source by the next run.
    local unpack=$SRC/.unpack-$package got
    for version in "" $(apt-cache showsrc "$package" 2>/dev/null |
                          sed -n "/^Package: $package\$/,/^\$/s/^Version: //p" | sort -Vr); do
      rm -rf "$unpack"
      mkdir -p "$unpack"
      if (cd "$unpack" && apt-get source -qq "$package${version:+=$version}" >&2); then
        got=$(find "$unpack" -mindepth 1 -maxdepth 1 -type d -name "$package-[0-9]*" | head -n1)
        if [ -n "$got" ]; then
          mv "$got" "$SRC/"
          break
        fi
      fi
    done
    rm -rf "$unpack"
    dir=$(find "$SRC" -mindepth 1 -maxdepth 1 -type d -name "$package-[0-9]*" | head -n1)
    if [ -z "$dir" ]; then
      echo "'apt-get source $package' failed (are deb-src entries set up? see scripts/install-deps.sh test)" >&2
      return 1
    fi
  fi
  echo "$dir"
}

build_sqlite() {
  local source build
  source=$(source_of sqlite3)
  build=$SRC/sqlite-build
  rm -rf "$build"; mkdir -p "$build"
  # Debian ships the full source tree; the single-file form is generated with
  # this machine's compiler and tclsh, then compiled for Windows.
  (cd "$build" && "$source/configure" --disable-tcl >/dev/null && $NICE make -j"$JOBS" sqlite3.c)
  mkdir -p "$PREFIX/include" "$PREFIX/lib" "$PREFIX/bin"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null ||
    cp "$build/sqlite3.h" "$PREFIX/include/"
  # The same options Debian builds its own library with that matter to a reader.
  $NICE $HOST-gcc-posix -O2 -shared -o "$PREFIX/bin/sqlite3.dll" "$build/sqlite3.c" \
    -DSQLITE_API=__declspec\(dllexport\) -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 \
    -DSQLITE_ENABLE_JSON1 -DSQLITE_ENABLE_RTREE -DSQLITE_THREADSAFE=1 -DSQLITE_SECURE_DELETE \
    -Wl,--out-implib,"$PREFIX/lib/libsqlite3.dll.a" -static-libgcc
}

build_openssl() {
  local source build
  source=$(source_of openssl)
  build=$SRC/openssl-build
  rm -rf "$build"; mkdir -p "$build"
  cd "$build"
  # Only the two libraries ("build_libs"): no command-line tool, tests or manuals.
  CC=gcc-posix CXX=g++-posix "$source/Configure" mingw64 shared no-tests \
    --cross-compile-prefix=$HOST- --prefix="$PREFIX" --libdir=lib --openssldir="$PREFIX/ssl"
  $NICE make -j"$JOBS" build_libs
  make install_dev install_runtime_libs
}

build_libpq() {
  local source build
  source=$(source_of postgresql-15)
  build=$SRC/libpq-build
  rm -rf "$build"; mkdir -p "$build"
  cd "$build"
  "$source/configure" --host=$HOST CC=$HOST-gcc-posix --prefix="$PREFIX" \
    --with-ssl=openssl --without-readline --without-zlib --without-icu --without-llvm \
    --with-includes="$PREFIX/include" --with-libraries="$PREFIX/lib"
  $NICE make -j"$JOBS" -C src/include
  $NICE make -j"$JOBS" -C src/common
  $NICE make -j"$JOBS" -C src/port
  $NICE make -j"$JOBS" -C src/interfaces/libpq
  make -C src/include install
  make -C src/interfaces/libpq install
  # The DLL goes beside the programs that load it.
  [ -f "$PREFIX/bin/libpq.dll" ] || cp "$PREFIX/lib/libpq.dll" "$PREFIX/bin/"
}

build_qt() {
  local source build
  source=$(source_of qt6-base)
  # Kept between runs: an interrupted build resumes where it stopped.
  build=$SRC/qt-build
  # Qt 6.4's Windows platform plugin takes the DirectWrite font database
  # wherever DirectWrite 3 is there, but Qt Gui builds that database only along
  # with Direct2D, which is left out below: the plugin then stays with the GDI
  # font database, as it does where DirectWrite 3 is not there. (Idempotent.)
  sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    "$source/src/plugins/platforms/windows/qwindowsintegration.cpp"
  # Also left out, as nothing here uses them (they are in this part's stamp, not
  # in the folder's name): the Direct2D platform plugin, a second build of the
  # Windows one, and FreeType, which Windows' own font engines make unneeded.
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -dumpmachine)/cmake \
    "${QT_OPTIONS[@]}" -DFEATURE_direct2d=OFF -DFEATURE_freetype=OFF
  grep -E "^(FEATURE_direct2d|FEATURE_freetype|FEATURE_tabletevent|FEATURE_opengl_dynamic):" "$build/CMakeCache.txt"
  $NICE cmake --build "$build" -j"$JOBS"
  cmake --install "$build"
}

# The two drivers are built on their own against the installed Qt, so that a
# change to a database library does not rebuild Qt.
build_qt_sqldrivers() {
  local source build
  source=$(source_of qt6-base)
  build=$SRC/qt-sqldrivers-build
  rm -rf "$build"; mkdir -p "$build"
  # Plain cmake with the toolchain file, not the installed qt-cmake: that one
  # names the toolchain file of the checkout Qt was built from.
  cmake -S "$source/src/plugins/sqldrivers" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_PREFIX_PATH="$PREFIX" -DPLATAORA_MINGW_PREFIX="$PREFIX" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(gcc -dumpmachine)/cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_psql=ON \
    -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_oci=OFF \
    -DFEATURE_sql_db2=OFF -DFEATURE_sql_ibase=OFF \
    -DSQLite3_INCLUDE_DIR="$PREFIX/include" -DSQLite3_LIBRARY="$PREFIX/lib/libsqlite3.dll.a" \
    -DPostgreSQL_INCLUDE_DIR="$PREFIX/include" -DPostgreSQL_TYPE_INCLUDE_DIR="$PREFIX/include" \
    -DPostgreSQL_LIBRARY="$PREFIX/lib/libpq.a"
  grep -E "sql_(sqlite|psql)" "$build/CMakeCache.txt" || true
  $NICE cmake --build "$build" -j"$JOBS"
  cmake --install "$build"
  test -f "$PREFIX/plugins/sqldrivers/qsqlite.dll"
  test -f "$PREFIX/plugins/sqldrivers/qsqlpsql.dll"
}

build_xlsxwriter() {
  local source build
  source=$(source_of libxlsxwriter)
  build=$SRC/xlsxwriter-build
  rm -rf "$build"
  # File names under C:\Users\Ștefan: see the patch. Applied to a copy, so that
  # the unpacked source stays as Debian ships it.
  mkdir -p "$build"
  cp -a "$source" "$build/source"
  patch -s -p1 -d "$build/source" <"$ROOT/scripts/patches/libxlsxwriter-mingw-utf8-paths.patch"
  cmake -S "$build/source" -B "$build/out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DZLIB_LIBRARY=/usr/$HOST/lib/libz.a
  $NICE cmake --build "$build/out" -j"$JOBS"
  cmake --install "$build/out"
  # The import library must not be found before the archive: the programs are
  # linked statically and run without zlib1.dll.
  cp /usr/$HOST/lib/libz.a "$PREFIX/lib/libz.a"
}

run_hook() {
  NICE=$NICE bash "$HOOK"
}

# Everything is read before anything runs (the exit is on the same line), so
# editing this file during a long build is safe.
main "$@"; exit $?
