#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package, build-deb/plataora_<version>_<arch>.deb, and prints
# its path. Install it with: sudo apt install ./build-deb/plataora_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh deb
out=build-deb
# Debian's own compiler and linker flags, hardening included, as its packages have them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# The "deb" preset builds into $out; the flags are this machine's dpkg's.
cmake --preset deb -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build --preset deb >/dev/null
rm -f "$out"/plataora_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
ls "$PWD/$out"/plataora_*.deb
