#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Only packages that are missing are asked for, so a prepared machine pays nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins
  libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql postgresql-client sqlite3 libsqlite3-dev libpq-dev
  python3 python3-openpyxl
  libreoffice-calc-nogui
  xvfb xauth fonts-dejavu-core fonts-liberation2 xdg-utils
  poppler-utils
)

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
