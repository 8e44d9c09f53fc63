#!/usr/bin/env bash
# Makes the Windows program and what a Windows user gets:
#   build-windows/packages/plataora-setup-<version>.exe        the installer (NSIS)
#   build-windows/packages/plataora-<version>-windows-x64.zip  the same files, portable
# Both hold plataora.exe, the sample generator plataora-sample.exe, the Qt
# libraries and plugins they load (Windows platform, Windows style, SQLite and
# PostgreSQL drivers), libpq with OpenSSL, SQLite and the compiler's runtime.
#
# The Windows libraries come from scripts/windows-deps.sh (built once into a
# cache folder, about an hour the first time). Prints the two packages' paths.
# It also builds build-windows/tests/wine/plataora-statements-proof.exe for the
# window's checks under Wine; it is not shipped.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
HOST=x86_64-w64-mingw32
JOBS=${JOBS:-2}

PREFIX=$(bash scripts/windows-deps.sh | tail -n1)
VERSION=$(sed -n 's/^project(plataora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
BUILD=$ROOT/build-windows
NAME=plataora-$VERSION
DIST=$BUILD/dist/$NAME
PACKAGES=$BUILD/packages

mkdir -p "$BUILD"
# The program shares one C++ runtime with the Qt DLLs (hence no "-static" here,
# unlike the Qt-free tools of scripts/mingw-build.sh).
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DPLATAORA_MINGW_PREFIX="$PREFIX" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS="" \
  -DPLATAORA_BUILD_TESTS=OFF -DPLATAORA_BUILD_BENCH=OFF >"$BUILD/configure.log" 2>&1 ||
  { cat "$BUILD/configure.log" >&2; exit 1; }
cmake --build "$BUILD" -j"$JOBS" --target plataora plataora-sample plataora-statements-proof >"$BUILD/build.log" 2>&1 ||
  { tail -n 60 "$BUILD/build.log" >&2; exit 1; }

rm -rf "$BUILD/dist" "$PACKAGES"
mkdir -p "$DIST" "$PACKAGES"
cp "$BUILD/app/plataora.exe" "$BUILD/tools/plataora-sample.exe" "$DIST/"
# Qt looks for its plugins in these folders beside the program.
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll \
              sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll; do
  mkdir -p "$DIST/$(dirname "$plugin")"
  cp "$PREFIX/plugins/$plugin" "$DIST/$plugin"
done

# Every DLL the programs and plugins import, found among the cross-built
# libraries and the compiler's runtime; Windows' own are left out. An import
# found nowhere stops the build rather than leaving a program that cannot start.
GCC_RUNTIME=$(dirname "$($HOST-g++-posix -print-file-name=libstdc++-6.dll)")
SEARCH=("$PREFIX/bin" "$PREFIX/lib" "$GCC_RUNTIME" "/usr/$HOST/lib")
WINE_SYSTEM=/usr/lib/$(gcc -dumpmachine)/wine/$HOST
[ -d "$WINE_SYSTEM" ] || WINE_SYSTEM=/usr/lib/$(gcc -dumpmachine)/wine/x86_64-windows
is_system() {
  local lower=${1,,}
  case "$lower" in api-ms-win-*|ext-ms-*) return 0 ;; esac
  [ -e "$WINE_SYSTEM/$lower" ] && return 0
  case "$lower" in
    kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|comdlg32.dll|\
    ws2_32.dll|secur32.dll|crypt32.dll|msvcrt.dll|uxtheme.dll|dwmapi.dll|imm32.dll|winmm.dll|\
    version.dll|netapi32.dll|userenv.dll|shlwapi.dll|d3d9.dll|d3d11.dll|d3d12.dll|dxgi.dll|\
    dwrite.dll|d2d1.dll|dcomp.dll|wtsapi32.dll|setupapi.dll|shcore.dll|mpr.dll|bcrypt.dll|\
    wldap32.dll|ntdll.dll|comctl32.dll|opengl32.dll|authz.dll|iphlpapi.dll|rpcrt4.dll|\
    uiautomationcore.dll) return 0 ;;
  esac
  return 1
}
declare -A deployed=()
queue=()
while IFS= read -r -d '' file; do queue+=("$file"); done < <(find "$DIST" -name '*.exe' -print0 -o -name '*.dll' -print0)
while ((${#queue[@]})); do
  file=${queue[0]}; queue=("${queue[@]:1}")
  while read -r dll; do
    [ -n "$dll" ] || continue
    key=${dll,,}
    [ -z "${deployed[$key]:-}" ] || continue
    is_system "$dll" && { deployed[$key]=system; continue; }
    found=
    for dir in "${SEARCH[@]}"; do
      match=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
      if [ -n "$match" ]; then found=$match; break; fi
    done
    [ -n "$found" ] || { echo "windows-build: $(basename "$file") needs $dll, which was not built" >&2; exit 1; }
    cp "$found" "$DIST/"
    deployed[$key]=$found
    queue+=("$DIST/$(basename "$found")")
  done < <($HOST-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

# The licences of what is shipped, as Debian records them.
SRC=$(dirname "$PREFIX")/src
mkdir -p "$DIST/licenses"
for package in qt6-base openssl postgresql-15 sqlite3 libxlsxwriter; do
  copyright=$(find "$SRC" -maxdepth 3 -path "*/$package-[0-9]*/debian/copyright" -print -quit)
  [ -z "$copyright" ] || cp "$copyright" "$DIST/licenses/$package.txt"
done
# And those of the libraries that scripts/windows-deps.d adds (pxlib, shapelib),
# which their hooks install into the prefix: linked into the program, shipped
# with it.
for licence in "$PREFIX"/share/licenses/*/COPYING; do
  [ -f "$licence" ] || continue
  cp "$licence" "$DIST/licenses/$(basename "$(dirname "$licence")").txt"
done

# The portable zip: the folder as it is.
(cd "$BUILD/dist" && python3 -m zipfile -c "$PACKAGES/$NAME-windows-x64.zip" "$NAME")

# The uninstaller removes exactly these files, then the folders they were in.
FILES=$BUILD/uninstall-files.nsh
{
  (cd "$DIST" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
    printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"
  done
  (cd "$DIST" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r d; do
    printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"
  done
} >"$FILES"
makensis -V2 -NOCD -DVERSION="$VERSION" -DDIST="$DIST" -DFILES="$FILES" \
  -DOUTFILE="$PACKAGES/plataora-setup-$VERSION.exe" packaging/windows/plataora.nsi >"$BUILD/makensis.log" 2>&1 ||
  { cat "$BUILD/makensis.log" >&2; exit 1; }

echo "$PACKAGES/plataora-setup-$VERSION.exe"
echo "$PACKAGES/$NAME-windows-x64.zip"
