#!/usr/bin/env bash
# The Windows build's readers of Paradox and dBASE tables: pxlib and shapelib,
# cross-built as static libraries from Debian's source packages into $PREFIX.
# Run by the Windows dependencies script with:
#   PREFIX     install prefix (include/, lib/, lib/pkgconfig/)
#   TOOLCHAIN  CMake toolchain file for the cross compiler
#   JOBS       parallel jobs
#   HOST       the cross compiler's triplet (x86_64-w64-mingw32)
#   SRC        scratch folder for sources and builds
# Skips the work when $PREFIX already holds these versions.
set -euo pipefail
: "${PREFIX:?}" "${TOOLCHAIN:?}" "${SRC:?}"
JOBS="${JOBS:-2}"
HOST="${HOST:-x86_64-w64-mingw32}"

source_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | head -n 1; }
pxlib_version="$(source_version pxlib)"
shapelib_version="$(source_version shapelib)"
if [ -z "$pxlib_version" ] || [ -z "$shapelib_version" ]; then
  echo "legacy-tables: no source entries for pxlib/shapelib (are deb-src entries set up? see scripts/install-deps.sh)" >&2
  exit 1
fi
stamp="$PREFIX/lib/.legacy-tables-pxlib-$pxlib_version-shapelib-$shapelib_version"
if [ -f "$stamp" ]; then
  echo "legacy-tables: pxlib $pxlib_version and shapelib $shapelib_version already built"
  exit 0
fi

work="$SRC/legacy-tables"
mkdir -p "$work" "$PREFIX/include" "$PREFIX/lib/pkgconfig"
cd "$work"
# Unpacked once; a failed download leaves nothing behind to be taken for a source tree.
for package in pxlib shapelib; do
  if ! ls -d "$package"-*/ >/dev/null 2>&1; then
    apt-get source -qq "$package" >/dev/null 2>&1 || {
      echo "legacy-tables: 'apt-get source $package' failed" >&2
      exit 1
    }
  fi
done
pxlib_src="$(cd "$(ls -d pxlib-*/ | head -n 1)" && pwd)"
shapelib_src="$(cd "$(ls -d shapelib-*/ | head -n 1)" && pwd)"

# pxlib's own CMake file builds only a DLL and installs nothing, so its sources
# are compiled here into a static library, without iconv, recode or libgsf:
# the program converts texts from the tables' code pages itself.
mkdir -p "$work/cmake-pxlib"
cat >"$work/cmake-pxlib/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.13)
project(pxlib_static C)
set(S "$pxlib_src")
set(PX_HAVE_ICONV 0)
set(PX_HAVE_RECODE 0)
set(PX_HAVE_GSF 0)
set(WITH_DEBUG 0)
set(CPACK_PACKAGE_NAME pxlib)
set(CPACK_PACKAGE_VERSION "${pxlib_version%%-*}")
set(VERSION "\${CPACK_PACKAGE_VERSION}")
string(REPLACE "." ";" parts "\${CPACK_PACKAGE_VERSION}")
list(GET parts 0 PXLIB_MAJOR_VERSION)
list(GET parts 1 PXLIB_MINOR_VERSION)
list(GET parts 2 PXLIB_MICRO_VERSION)
set(WS_VAR_IMPORT extern)
include(CheckIncludeFile)
foreach(h fcntl.h inttypes.h stdarg.h stddef.h stdint.h stdlib.h strings.h string.h sys/time.h sys/types.h unistd.h locale.h)
  string(TOUPPER "HAVE_\${h}" var)
  string(REGEX REPLACE "[/.]" "_" var "\${var}")
  check_include_file(\${h} \${var})
endforeach()
set(STDC_HEADERS 1)
configure_file(\${S}/cmakeconfig.h.in \${CMAKE_BINARY_DIR}/config.h)
configure_file(\${S}/include/paradox.h.in \${CMAKE_BINARY_DIR}/include/paradox.h)
configure_file(\${S}/include/pxversion.h.in \${CMAKE_BINARY_DIR}/include/pxversion.h)
configure_file(\${S}/include/paradox-gsf.h.in \${CMAKE_BINARY_DIR}/include/paradox-gsf.h)
file(GLOB sources \${S}/src/*.c)
add_library(px STATIC \${sources})
target_compile_definitions(px PRIVATE HAVE_CONFIG_H)
target_include_directories(px PRIVATE \${CMAKE_BINARY_DIR} \${CMAKE_BINARY_DIR}/include \${S}/include \${S}/src \${S})
install(TARGETS px ARCHIVE DESTINATION lib)
install(FILES \${CMAKE_BINARY_DIR}/include/paradox.h \${CMAKE_BINARY_DIR}/include/pxversion.h
        \${S}/include/paradox-mp.h DESTINATION include)
CMAKE
rm -rf "$work/build-pxlib"
cmake -S "$work/cmake-pxlib" -B "$work/build-pxlib" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" >/dev/null
cmake --build "$work/build-pxlib" -j "$JOBS" >"$work/build-pxlib.log" 2>&1 || {
  tail -n 30 "$work/build-pxlib.log" >&2
  exit 1
}
cmake --install "$work/build-pxlib" >/dev/null

# shapelib: only the library (its DBF reader is what is used), static.
rm -rf "$work/build-shapelib"
cmake -S "$shapelib_src" -B "$work/build-shapelib" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
  -DBUILD_SHARED_LIBS=OFF -DUSE_RPATH=OFF >"$work/configure-shapelib.log" 2>&1
cmake --build "$work/build-shapelib" -j "$JOBS" --target shp >"$work/build-shapelib.log" 2>&1 || {
  tail -n 30 "$work/build-shapelib.log" >&2
  exit 1
}
lib="$(find "$work/build-shapelib" -name 'libshp*.a' | head -n 1)"
cp "$lib" "$PREFIX/lib/libshp.a"
cp "$shapelib_src/shapefil.h" "$PREFIX/include/"

for pc in pxlib:px:"${pxlib_version%%-*}" shapelib:shp:"${shapelib_version%%-*}"; do
  IFS=: read -r name lib version <<<"$pc"
  cat >"$PREFIX/lib/pkgconfig/$name.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name for $HOST, static
Version: $version
Libs: -L\${libdir} -l$lib
Cflags: -I\${includedir}
PC
done
touch "$stamp"
echo "legacy-tables: pxlib $pxlib_version and shapelib $shapelib_version built into $PREFIX"
