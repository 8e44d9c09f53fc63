#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages the project needs:
#   bash scripts/install-deps.sh        what building and running the program takes
#   bash scripts/install-deps.sh deb    that, and what making the Debian package takes
#   bash scripts/install-deps.sh test   all that, and what the tests take: GoogleTest and Google
#                                       Benchmark, the database server,
#                                       the real readers of workbooks, the fuzzer, the Windows
#                                       cross compiler and Wine, the package's checkers, and what
#                                       the Windows program's installer and its checks under Wine take
# Only packages that are missing are asked for, so a prepared machine pays nothing.
set -euo pipefail
profile="${1:-build}"

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins qt6-l10n-tools
  libxlsxwriter-dev pxlib-dev libshp-dev libpq-dev libsqlite3-dev
  sqlite3 python3
  fonts-dejavu-core fonts-liberation2 xdg-utils
)
case "$profile" in
  build) ;;
  deb | test)
    # The icon's pictures are drawn from its SVG; dpkg-shlibdeps finds the libraries.
    PACKAGES+=(librsvg2-bin dpkg-dev file)
    ;;
  *)
    echo "usage: $0 [build|deb|test]" >&2
    exit 2
    ;;
esac
if [ "$profile" = test ]; then
  PACKAGES+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    postgresql postgresql-client
    python3-openpyxl python3-dbf libreoffice-calc-nogui libreoffice-base-drivers poppler-utils
    xvfb xauth xdotool x11-utils python3-pyatspi at-spi2-core dbus-daemon
    clang-14 libclang-rt-14-dev
    g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64 wine dpkg-dev
    lintian desktop-file-utils appstream
    nsis xdotool xclip imagemagick openssl tcl
    icoutils msitools wixl osslsigncode reuse
  )
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The checks under Wine run with the planners' Romanian locale (code page 1250):
# Wine takes its system locale from the host's, which must exist for that.
if [ "$profile" = test ] && ! locale -a 2>/dev/null | grep -qix 'ro_RO\.utf-\?8'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  if grep -q '^# *ro_RO\.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(ro_RO\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^ro_RO\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ro_RO.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi

# The Windows build compiles libxlsxwriter from Debian's source package
# (scripts/mingw-build.sh), which needs source entries beside the Debian archive's
# binary ones.
if [ "$profile" = test ] && ! apt-cache showsrc libxlsxwriter 2>/dev/null | grep -q '^Package: libxlsxwriter$'; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    case "$f" in */plataora-source-*) continue ;; esac
    grep -q 'debian-archive-keyring' "$f" || continue
    grep -q '^Types:.*deb-src' "$f" && continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" |
      $SUDO tee "/etc/apt/sources.list.d/plataora-source-$(basename "$f")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list; then
    sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list |
      $SUDO tee /etc/apt/sources.list.d/plataora-source.list >/dev/null
  fi
  $SUDO apt-get update -qq
fi
