#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# A release in one folder, every file named with the project's version:
#   build-release/plataora_<version>_amd64.deb            Debian 12 and later
#   build-release/plataora-setup-<version>.exe            Windows installer (NSIS), per user or for all
#   build-release/plataora-<version>.msi                  Windows Installer package, per machine
#   build-release/plataora-<version>-windows-x64.zip      Windows, portable
#   build-release/SHA256SUMS
# Signed where scripts/sign.sh is given a certificate (PLATAORA_SIGN_*); said
# once otherwise. Needs what `bash scripts/install-deps.sh test` installs and
# the Windows libraries (scripts/windows-deps.sh, about an hour the first time).
set -euo pipefail
cd "$(dirname "$0")/.."
VERSION=$(sed -n 's/^project(plataora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
OUT=build-release

deb=$(bash scripts/make-deb.sh | tail -n1)
windows=$(bash scripts/windows-build.sh)

rm -rf "$OUT"
mkdir -p "$OUT"
cp "$deb" "$OUT/"
while read -r package; do
  [ -n "$package" ] && cp "$package" "$OUT/"
done <<<"$windows"
for expected in "plataora_${VERSION}_amd64.deb" "plataora-setup-$VERSION.exe" "plataora-$VERSION.msi" \
                "plataora-$VERSION-windows-x64.zip"; do
  [ -f "$OUT/$expected" ] || { echo "release: $expected was not made" >&2; exit 1; }
done
(cd "$OUT" && sha256sum -- * >SHA256SUMS)
bash scripts/sign.sh --configured || echo "release: the Windows packages are unsigned (no PLATAORA_SIGN_CERT/KEY or PLATAORA_SIGN_PKCS12)"
ls "$PWD/$OUT"/*
