#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Windows program and what a Windows user gets:
#   build-windows/packages/plataora-setup-<version>.exe        the installer (NSIS)
#   build-windows/packages/plataora-<version>-windows-x64.zip  the same files, portable
#   build-windows/packages/plataora-<version>.msi              the same files, per machine (MSI)
# Both hold plataora.exe, the sample generator plataora-sample.exe, the Qt
# libraries and plugins they load (Windows platform, Windows style, SQLite and
# PostgreSQL drivers), libpq with OpenSSL, SQLite and the compiler's runtime.
# The programs, the uninstaller, the installer and the MSI are signed where
# scripts/sign.sh is given a certificate (PLATAORA_SIGN_*).
#
# The Windows libraries come from scripts/windows-deps.sh (built once into a
# cache folder, about an hour the first time). Prints the three packages' paths.
# It also builds build-windows/tests/wine/plataora-statements-proof.exe for the
# window's checks under Wine; it is not shipped.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-2}

PREFIX=$(bash scripts/windows-deps.sh | tail -n1)
VERSION=$(sed -n 's/^project(plataora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
BUILD=$ROOT/build-windows
NAME=plataora-$VERSION
DIST=$BUILD/dist/$NAME
PACKAGES=$BUILD/packages

mkdir -p "$BUILD"
# The "windows" preset. The program shares one C++ runtime with the Qt DLLs
# (hence no "-static" there, unlike the Qt-free tools of the mingw preset).
cmake --preset windows -DPLATAORA_MINGW_PREFIX="$PREFIX" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" >"$BUILD/configure.log" 2>&1 ||
  { cat "$BUILD/configure.log" >&2; exit 1; }
cmake --build --preset windows -j"$JOBS" >"$BUILD/build.log" 2>&1 ||
  { tail -n 60 "$BUILD/build.log" >&2; exit 1; }

# The folder the zip and the installer are made of: the programs, the Qt plugins,
# every DLL they import and the licences, with the uninstaller's list of them
# (packaging/windows/CMakeLists.txt).
rm -rf "$BUILD/dist" "$PACKAGES"
mkdir -p "$PACKAGES"
cmake --install "$BUILD" --prefix "$DIST" >"$BUILD/install.log" 2>&1 ||
  { cat "$BUILD/install.log" >&2; exit 1; }
FILES=$BUILD/uninstall-files.nsh
# The programs' icon, version and manifest, read back out of what was built.
bash scripts/check-windows-face.sh "$VERSION" "$DIST/plataora.exe" "$DIST/plataora-sample.exe" >"$BUILD/face.log" ||
  { cat "$BUILD/face.log" >&2; exit 1; }
ICON=$BUILD/packaging/windows/plataora.ico
bash scripts/sign.sh "$DIST/plataora.exe" "$DIST/plataora-sample.exe"
SIGN=()
if bash scripts/sign.sh --configured; then
  SIGN=(-DSIGN="$ROOT/scripts/sign.sh")
else
  echo "windows-build: the packages are unsigned (no PLATAORA_SIGN_CERT and PLATAORA_SIGN_KEY, or PLATAORA_SIGN_PKCS12)" >&2
fi

# The portable zip: the folder as it is.
(cd "$BUILD/dist" && python3 -m zipfile -c "$PACKAGES/$NAME-windows-x64.zip" "$NAME")

makensis -V2 -NOCD -DVERSION="$VERSION" -DDIST="$DIST" -DFILES="$FILES" -DICON="$ICON" "${SIGN[@]}" \
  -DOUTFILE="$PACKAGES/plataora-setup-$VERSION.exe" packaging/windows/plataora.nsi >"$BUILD/makensis.log" 2>&1 ||
  { cat "$BUILD/makensis.log" >&2; exit 1; }
bash scripts/sign.sh "$PACKAGES/plataora-setup-$VERSION.exe"

bash scripts/make-msi.sh "$DIST" "$VERSION" "$ICON" "$PACKAGES/$NAME.msi" >"$BUILD/msi.log" 2>&1 ||
  { cat "$BUILD/msi.log" >&2; exit 1; }

echo "$PACKAGES/plataora-setup-$VERSION.exe"
echo "$PACKAGES/$NAME-windows-x64.zip"
echo "$PACKAGES/$NAME.msi"
