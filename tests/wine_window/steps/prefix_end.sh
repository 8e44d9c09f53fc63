# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.prefix_end: ends what still runs in the prefix, removes it, and ends
# the X display.
WORK=${PLATAORA_WINDOW_WORK:?}
status=0
if [ -d "$WORK/prefix" ]; then
  WINEPREFIX=$WORK/prefix "$(dirname "$0")/../../wine/run-under-wine.sh" --end || status=1
fi
if [ -s "$WORK/xvfb.pid" ]; then kill "$(cat "$WORK/xvfb.pid")" 2>/dev/null || true; fi
[ "$status" -ne 0 ] || rm -rf "$WORK"
exit "$status"
