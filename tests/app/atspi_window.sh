#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The real window read by a real accessibility client: plataora on a demo
# database, on an X server of its own (Xvfb), on a session bus of its own
# (dbus-run-session), read and driven through AT-SPI and with keys from xdotool
# by tests/app/atspi_window.py.
#   atspi_window.sh PLATAORA PLATAORA-SAMPLE
# Exit 0 passed, 1 failed; 77 (skipped) where Xvfb, dbus-run-session, xdotool or pyatspi is missing.
set -euo pipefail
program="$1"
sample="$2"
here="$(cd "$(dirname "$0")" && pwd)"
python=/usr/bin/python3

for tool in Xvfb dbus-run-session xdotool "$python"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh test)"
    exit 77
  fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: python3-pyatspi is not installed (scripts/install-deps.sh test)"
  exit 77
fi

work="$(mktemp -d)"
xvfb=""
finish() {
  status=$?
  if [ "$status" -ne 0 ] && [ -s "$work/xvfb.log" ]; then
    echo "Xvfb said:" >&2
    cat "$work/xvfb.log" >&2
  fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

"$sample" --sqlite "$work/Ravelis.db" --demo >/dev/null

# A free display: Xvfb picks the number and writes it on the descriptor once it
# listens. -noreset: the AT-SPI bus launcher sets a property on the screen and
# leaves; an X server resets when its last client goes, and refuses whoever
# connects meanwhile (the program, as it starts).
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
display=""
for _ in $(seq 300); do
  display="$(head -n1 "$work/display" 2>/dev/null || true)"
  [ -n "$display" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "Xvfb gave no display number in 30 s" >&2
  exit 1
fi

# The window on the real X server, with Qt's AT-SPI bridge on whether or not
# a screen reader has asked for it; the bus and everything it started end with
# the client.
unset QT_QPA_PLATFORM
export DISPLAY=":$display"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- "$python" "$here/atspi_window.py" "$program" "$work"
