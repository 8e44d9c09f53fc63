#!/usr/bin/env bash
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
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPLATAORA_DEB=ON -DPLATAORA_BUILD_TESTS=OFF -DPLATAORA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$out" -j2 >/dev/null
rm -f "$out"/plataora_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
ls "$PWD/$out"/plataora_*.deb
