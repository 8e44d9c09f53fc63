#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds, prepares a demo working folder once (a
# generated Ravelis.db and a Ravelis.ini) and opens the program there.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

bash scripts/install-deps.sh
# The program alone: neither GoogleTest nor Google Benchmark is needed for it.
cmake --preset default >/dev/null
cmake --build --preset default

demo="$root/demo"
mkdir -p "$demo"
if [ ! -f "$demo/Ravelis.db" ]; then
  "$root/build/tools/plataora-sample" --sqlite "$demo/Ravelis.db" --demo
fi
if [ ! -f "$demo/Ravelis.ini" ]; then
  printf '[ANTET]\r\nAcronim=FIESC\r\n' > "$demo/Ravelis.ini"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display to open the window on (DISPLAY is not set); the demo folder is ready in $demo." >&2
  exit 1
fi
cd "$demo"
exec "$root/build/app/plataora"
