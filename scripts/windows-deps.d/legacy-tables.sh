#!/usr/bin/env bash
# The Windows build's readers of Paradox and dBASE tables: pxlib and shapelib,
# cross-built as static libraries into $PREFIX, their licence texts into
# $PREFIX/share/licenses/<name>/COPYING (shipped with the program).
# Run by the Windows dependencies script with:
#   PREFIX     install prefix (include/, lib/, lib/pkgconfig/)
#   TOOLCHAIN  CMake toolchain file for the cross compiler
#   JOBS       parallel jobs
#   HOST       the cross compiler's triplet (x86_64-w64-mingw32)
#   SRC        scratch folder for sources and builds
#   PART_RETRY (optional) file to write into when a later run should try again
#
# shapelib comes from Debian's shapelib source; where the archive does not serve
# it, its DBF reader (the only part the program uses) is taken from Debian's
# gdal source, which carries shapelib's own copy of it.
#
# pxlib's source is, in this order:
#   1. Debian's pxlib source package, where the archive serves it;
#   2. the tarball PLATAORA_PXLIB_SOURCE names (its sha256 in
#      PLATAORA_PXLIB_SHA256, else that of pxlib 0.6.8 below);
#   3. ../shared/deps/pxlib-0.6.8.tar.gz beside the checkout, when it is there.
# A tarball is pxlib's upstream tag R-0-6-8 as it is (no generated configure);
# its sha256 is checked before anything of it is used, and a mismatch stops the
# build. With none of the three, this still succeeds: the Windows program is
# then built without Paradox tables (it reads dBASE tables and databases as
# before), this says so, and it asks, through PART_RETRY, to be run again next
# time, when pxlib may be there.
#
# Each library leaves a stamp holding a hash of this script, so a later run
# builds only what is missing or was built by another version of this recipe.
set -euo pipefail
: "${PREFIX:?}" "${TOOLCHAIN:?}" "${SRC:?}"
JOBS="${JOBS:-2}"
HOST="${HOST:-x86_64-w64-mingw32}"
NICE="${NICE:-}"
# The checkout this script is in: the shared sources lie beside it.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PXLIB_SHARED_TARBALL="$(cd "$ROOT/.." && pwd)/shared/deps/pxlib-0.6.8.tar.gz"
PXLIB_0_6_8_SHA256=66036fdfeb4d2910382930ae2e57c58d9a1314a574b8863de546991ce2599acb

recipe="$(sha256sum <"${BASH_SOURCE[0]}" | cut -c1-16)"
work="$SRC/legacy-tables"
mkdir -p "$work" "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$PREFIX/share/licenses"
cd "$work"

say() { echo "legacy-tables: $*"; }

# The versions of a source package the archive lists, newest first.
versions_of() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n "/^Package: $1\$/,/^\$/s/^Version: //p" | sort -Vr
}

# get_source PACKAGE [apt-get options]: Debian's source of PACKAGE into the
# current folder. A mirror may list a version (a security update) whose files
# it does not have yet, so the other versions it lists are tried, newest first.
# Prints the version it got; fails when there was none to get.
get_source() {
  local package=$1 version
  shift
  for version in $(versions_of "$package"); do
    if apt-get source -qq "$@" "$package=$version" >&2; then
      echo "$version"
      return 0
    fi
  done
  return 1
}

# fetch_into FOLDER PACKAGE [apt-get options]: get_source into FOLDER, made afresh.
fetch_into() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$1" && get_source "${@:2}")
}

built() { [ -f "$PREFIX/lib/.legacy-tables-$1" ] && [ "$(head -n 1 "$PREFIX/lib/.legacy-tables-$1")" = "$recipe" ]; }
stamp() { printf '%s\n%s\n' "$recipe" "$2" >"$PREFIX/lib/.legacy-tables-$1"; }

# install_licence NAME FILE: the text the installer and the zip ship as NAME's licence.
install_licence() {
  mkdir -p "$PREFIX/share/licenses/$1"
  cp "$2" "$PREFIX/share/licenses/$1/COPYING"
}

write_pc() { # NAME LIBRARY VERSION DESCRIPTION
  cat >"$PREFIX/lib/pkgconfig/$1.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $4
Version: $3
Libs: -L\${libdir} -l$2
Cflags: -I\${includedir}
PC
}

if [ -z "$(versions_of shapelib)$(versions_of gdal)" ]; then
  say "no source entries for shapelib or gdal (are deb-src entries set up? see scripts/install-deps.sh)" >&2
  exit 1
fi

# ---------------------------------------------------------------- shapelib

# shapelib's own CMake file, only the library, static.
shapelib_from_debian() {
  local version=$1 source lib
  source="$(cd "$(ls -d shapelib-source/shapelib-*/ | head -n 1)" && pwd)"
  rm -rf build-shapelib
  cmake -S "$source" -B build-shapelib -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_RPATH=OFF >configure-shapelib.log 2>&1
  $NICE cmake --build build-shapelib -j "$JOBS" --target shp >build-shapelib.log 2>&1 || {
    tail -n 30 build-shapelib.log >&2
    exit 1
  }
  lib="$(find build-shapelib -name 'libshp*.a' | head -n 1)"
  cp "$lib" "$PREFIX/lib/libshp.a"
  cp "$source/shapefil.h" "$PREFIX/include/"
  install_licence shapelib "$source/debian/copyright"
  write_pc shapelib shp "${version%%-*}" "shapelib for $HOST, static"
  stamp shapelib "shapelib $version, from Debian's shapelib source"
  say "shapelib $version built from Debian's shapelib source"
}

# The parts of a patch that change the DBF reader's two files. A file's diff
# starts at a "--- " line followed by a "+++ " line.
dbf_reader_hunks() {
  awk -v reader='ogr/ogrsf_frmts/shape/(dbfopen[.]c|shapefil[.]h)([ \t]|$)' '
    {
      if (held != "") {
        if ($0 ~ /^[+][+][+] /) keep = ($0 ~ reader)
        if (keep) print held
        held = ""
      }
      if ($0 ~ /^--- /) { held = $0; next }
      if (keep) print
    }
    END { if (held != "" && keep) print held }
  ' "$1"
}

# GDAL's copy of shapelib's DBF reader: dbfopen.c and shapefil.h, built without
# GDAL's own layer (USE_CPL), plus the stdio hooks that shapelib keeps in
# safileio.c, which GDAL does not carry. Only these files are taken out of the
# large source archive, with the Debian patches that change them.
shapelib_from_gdal() {
  local version=$1 orig dbf patches patch
  rm -rf dbf-reader
  mkdir -p dbf-reader/src dbf-reader/tree
  orig="$(ls gdal-download/gdal_*.orig.tar.* | head -n 1)"
  dbf=ogr/ogrsf_frmts/shape
  tar -xf "$orig" -C dbf-reader/tree --strip-components=1 --wildcards \
    "*/$dbf/dbfopen.c" "*/$dbf/shapefil.h" "*/$dbf/COPYING"
  patches="$(ls gdal-download/gdal_*.debian.tar.* 2>/dev/null | head -n 1 || true)"
  if [ -n "$patches" ] && tar -xf "$patches" -C gdal-download debian/patches 2>/dev/null &&
    [ -f gdal-download/debian/patches/series ]; then
    for patch in $(sed 's/#.*//' gdal-download/debian/patches/series); do
      if [ -n "$(dbf_reader_hunks "gdal-download/debian/patches/$patch")" ]; then
        dbf_reader_hunks "gdal-download/debian/patches/$patch" | patch -s -p1 -d dbf-reader/tree
        say "applied Debian's $patch to the DBF reader"
      fi
    done
  fi
  rm -rf gdal-download # the archive is large, and all of it that is used is out
  cat >dbf-reader/src/sa_stdio_hooks.c <<'C'
/* The file hooks DBFOpen and DBFCreate fall back on when given none: plain
   stdio. The program never uses them (it reads through hooks of its own);
   they are here so that the DBF reader links on its own. */
#include <stdio.h>
#include <stdlib.h>

#include "shapefil.h"

static SAFile stdio_open(const char *name, const char *access) { return (SAFile)fopen(name, access); }
static SAOffset stdio_read(void *buffer, SAOffset size, SAOffset count, SAFile file)
{
    return (SAOffset)fread(buffer, (size_t)size, (size_t)count, (FILE *)file);
}
static SAOffset stdio_write(void *buffer, SAOffset size, SAOffset count, SAFile file)
{
    return (SAOffset)fwrite(buffer, (size_t)size, (size_t)count, (FILE *)file);
}
static SAOffset stdio_seek(SAFile file, SAOffset offset, int whence)
{
    return (SAOffset)fseek((FILE *)file, (long)offset, whence);
}
static SAOffset stdio_tell(SAFile file) { return (SAOffset)ftell((FILE *)file); }
static int stdio_flush(SAFile file) { return fflush((FILE *)file); }
static int stdio_close(SAFile file) { return fclose((FILE *)file); }
static void stdio_error(const char *message) { fprintf(stderr, "%s\n", message); }

void SASetupDefaultHooks(SAHooks *hooks)
{
    hooks->FOpen = stdio_open;
    hooks->FRead = stdio_read;
    hooks->FWrite = stdio_write;
    hooks->FSeek = stdio_seek;
    hooks->FTell = stdio_tell;
    hooks->FFlush = stdio_flush;
    hooks->FClose = stdio_close;
    hooks->Remove = remove;
    hooks->Error = stdio_error;
    hooks->Atof = atof;
}
C
  local header_dir=dbf-reader/tree/$dbf
  $NICE "$HOST-gcc-posix" -O2 -c "$header_dir/dbfopen.c" -o dbf-reader/dbfopen.o
  $NICE "$HOST-gcc-posix" -O2 -I"$header_dir" -c dbf-reader/src/sa_stdio_hooks.c -o dbf-reader/sa_stdio_hooks.o
  rm -f "$PREFIX/lib/libshp.a"
  "$HOST-ar" rcs "$PREFIX/lib/libshp.a" dbf-reader/dbfopen.o dbf-reader/sa_stdio_hooks.o
  cp "$header_dir/shapefil.h" "$PREFIX/include/"
  install_licence shapelib "$header_dir/COPYING"
  write_pc shapelib shp "${version%%-*}" "shapelib's DBF reader from GDAL $version, for $HOST, static"
  stamp shapelib "shapelib's DBF reader, from Debian's gdal source $version"
  say "shapelib's DBF reader built from Debian's gdal source $version (shapelib's own source was not to be had)"
}

# Fetching is tried in a condition, building is not: inside a condition bash
# would ignore "set -e" in the whole build.
if built shapelib; then
  say "$(sed -n 2p "$PREFIX/lib/.legacy-tables-shapelib"): already built"
elif version=$(fetch_into shapelib-source shapelib); then
  shapelib_from_debian "$version"
else
  say "'apt-get source shapelib' failed; taking shapelib's DBF reader from Debian's gdal source"
  if ! version=$(fetch_into gdal-download gdal --download-only); then
    say "'apt-get source gdal' failed too: no reader of dBASE tables for the Windows build" >&2
    exit 1
  fi
  shapelib_from_gdal "$version"
fi

# ---------------------------------------------------------------- pxlib

# pxlib's own CMake file builds only a DLL, installs nothing, and at the tag
# R-0-6-8 neither generates pxversion.h nor writes the config.h its sources
# include, so its ten sources are compiled here into a static library, without
# iconv, recode or libgsf: the program converts texts from the tables' code
# pages itself. The same recipe serves Debian's source and upstream's tarball,
# which share this layout.
# pxlib_build SOURCE_FOLDER ORIGIN: ORIGIN says where the source came from.
pxlib_build() {
  local source=$1 origin=$2 version part
  version=""
  for part in MAJOR MINOR MICRO; do
    version="$version${version:+.}$(sed -n "s/^PXLIB_${part}_VERSION=\([0-9][0-9]*\)\$/\1/p" "$source/configure.ac")"
  done
  if ! [[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    say "no pxlib version in $source/configure.ac: is this pxlib's source?" >&2
    exit 1
  fi
  rm -rf cmake-pxlib
  mkdir -p cmake-pxlib
  # What the sources ask of config.h, no more. HAVE_LOCALE_H stays undefined,
  # as in Debian's own build of pxlib (its configure does not look for
  # locale.h): numbers from BCD fields then take a full stop whatever the C
  # library's locale, on Windows as on Linux.
  cat >cmake-pxlib/config.h <<CONFIG
/* pxlib $version for $HOST, static, without iconv, recode, libgsf or gettext. */
#define PACKAGE "pxlib"
#define VERSION "$version"
#define WS_VAR_IMPORT extern
CONFIG
  cat >cmake-pxlib/CMakeLists.txt <<CMAKE
cmake_minimum_required(VERSION 3.13)
project(pxlib_static C)
set(S "$source")
set(PX_HAVE_ICONV 0)
set(PX_HAVE_RECODE 0)
set(HAVE_GSF 0)
set(WITH_DEBUG 0)
set(VERSION "$version")
string(REPLACE "." ";" parts "\${VERSION}")
list(GET parts 0 PXLIB_MAJOR_VERSION)
list(GET parts 1 PXLIB_MINOR_VERSION)
list(GET parts 2 PXLIB_MICRO_VERSION)
configure_file(\${S}/include/paradox.h.in \${CMAKE_BINARY_DIR}/include/paradox.h @ONLY)
configure_file(\${S}/include/pxversion.h.in \${CMAKE_BINARY_DIR}/include/pxversion.h @ONLY)
configure_file(\${S}/include/paradox-gsf.h.in \${CMAKE_BINARY_DIR}/include/paradox-gsf.h @ONLY)
file(GLOB sources \${S}/src/*.c)
add_library(px STATIC \${sources})
target_compile_definitions(px PRIVATE HAVE_CONFIG_H)
target_include_directories(px PRIVATE \${CMAKE_SOURCE_DIR} \${CMAKE_BINARY_DIR}/include \${S}/include \${S}/src)
install(TARGETS px ARCHIVE DESTINATION lib)
install(FILES \${CMAKE_BINARY_DIR}/include/paradox.h \${CMAKE_BINARY_DIR}/include/pxversion.h
        \${S}/include/paradox-mp.h DESTINATION include)
CMAKE
  rm -rf build-pxlib
  cmake -S cmake-pxlib -B build-pxlib -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" >configure-pxlib.log 2>&1 || {
    tail -n 30 configure-pxlib.log >&2
    exit 1
  }
  $NICE cmake --build build-pxlib -j "$JOBS" >build-pxlib.log 2>&1 || {
    tail -n 30 build-pxlib.log >&2
    exit 1
  }
  cmake --install build-pxlib >/dev/null
  install_licence pxlib "$source/COPYING"
  write_pc pxlib px "$version" "pxlib for $HOST, static"
  stamp pxlib "pxlib $version, from $origin"
  say "pxlib $version built from $origin"
}

pxlib_from_debian() {
  local version=$1
  pxlib_build "$(cd "$(ls -d pxlib-source/pxlib-*/ | head -n 1)" && pwd)" "Debian's pxlib source $version"
}

# pxlib_from_tarball FILE SHA256: the tarball's sha256 checked, then unpacked
# afresh and built.
pxlib_from_tarball() {
  local tarball=$1 expected=$2 actual source
  actual="$(sha256sum <"$tarball" | cut -d' ' -f1)"
  if [ "$actual" != "$expected" ]; then
    say "REFUSED $tarball: its sha256 is $actual, not the expected $expected; nothing of it is used." >&2
    say "Put pxlib 0.6.8 there as its upstream repository tagged it (R-0-6-8), or name the right file in PLATAORA_PXLIB_SOURCE (and its sha256 in PLATAORA_PXLIB_SHA256)." >&2
    exit 1
  fi
  rm -rf pxlib-tarball
  mkdir -p pxlib-tarball
  tar -xzf "$tarball" -C pxlib-tarball
  source="$(dirname "$(find pxlib-tarball -mindepth 2 -maxdepth 3 -path '*/src/paradox.c' | head -n 1)")"
  if [ "$source" = . ] || [ ! -f "$source/../include/paradox.h.in" ]; then
    say "$tarball holds no pxlib source (src/paradox.c, include/paradox.h.in)" >&2
    exit 1
  fi
  pxlib_build "$(cd "$source/.." && pwd)" "the tarball $tarball (sha256 $actual)"
}

# Fetching is tried in a condition, building is not (see shapelib above).
if built pxlib; then
  say "$(sed -n 2p "$PREFIX/lib/.legacy-tables-pxlib"): already built"
elif version=$(fetch_into pxlib-source pxlib); then
  pxlib_from_debian "$version"
elif [ -n "${PLATAORA_PXLIB_SOURCE:-}" ]; then
  say "'apt-get source pxlib' failed; taking pxlib from PLATAORA_PXLIB_SOURCE"
  if [ ! -f "$PLATAORA_PXLIB_SOURCE" ]; then
    say "PLATAORA_PXLIB_SOURCE names $PLATAORA_PXLIB_SOURCE, which is not a file" >&2
    exit 1
  fi
  pxlib_from_tarball "$PLATAORA_PXLIB_SOURCE" "${PLATAORA_PXLIB_SHA256:-$PXLIB_0_6_8_SHA256}"
elif [ -f "$PXLIB_SHARED_TARBALL" ]; then
  say "'apt-get source pxlib' failed; taking pxlib from the shared sources beside the checkout"
  pxlib_from_tarball "$PXLIB_SHARED_TARBALL" "$PXLIB_0_6_8_SHA256"
elif [ -f "$PREFIX/lib/pkgconfig/pxlib.pc" ] && [ -f "$PREFIX/lib/libpx.a" ]; then
  say "'apt-get source pxlib' failed and no pxlib tarball is at hand; the pxlib built before is kept"
else
  # Not a failure: everything else the Windows program needs is there, and
  # Paradox tables are the one thing it will lack.
  reason="'apt-get source pxlib' failed and no pxlib tarball is at hand (PLATAORA_PXLIB_SOURCE, or ../shared/deps/pxlib-0.6.8.tar.gz beside the checkout), so the Windows program is built WITHOUT Paradox tables: it reads dBASE tables, SQLite and PostgreSQL, and says so when pointed at Paradox tables. pxlib is tried again on the next run."
  say "$reason"
  say "$reason" >&2
  if [ -n "${PART_RETRY:-}" ]; then
    echo "$reason" >"$PART_RETRY"
  fi
fi
