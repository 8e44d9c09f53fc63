#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Reads the Windows face back out of built programs: the icon at every size from
# 16 to 256 px, the version resource carrying the project's version, and the
# manifest (asInvoker, per-monitor DPI awareness, long paths).
#   bash scripts/check-windows-face.sh VERSION PROGRAM.exe...
# Prints one line per program and exits 1 at the first thing missing.
set -euo pipefail
version="$1"
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL $program: $*" >&2
  exit 1
}

for program in "$@"; do
  [ -f "$program" ] || fail "no such file"
  name=$(basename "$program" .exe)
  rm -f "$work"/*

  # The icon group Qt's windows take (IDI_ICON1), and the sizes it holds.
  wrestool -x --type=14 --name=IDI_ICON1 "$program" >"$work/icon.ico" 2>/dev/null || true
  [ -s "$work/icon.ico" ] || fail "no icon named IDI_ICON1"
  sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
  for size in 16 24 32 48 256; do
    case " $sizes" in *" $size "*) ;; *) fail "the icon has no ${size} px picture (it has: $sizes)" ;; esac
  done

  # The version resource: its strings are UTF-16.
  wrestool -x --raw --type=16 "$program" >"$work/version" 2>/dev/null || true
  [ -s "$work/version" ] || fail "no version resource"
  python3 - "$work/version" "$version" "$name" <<'PY' || fail "version resource (see above)"
import re, sys
data = open(sys.argv[1], 'rb').read().decode('utf-16-le', errors='replace')
version, name = sys.argv[2], sys.argv[3]
def value(key):
    m = re.search(key + '\0+([^\0]+)', data)
    return m.group(1) if m else None
parts = (version.split('.') + ['0', '0', '0'])[:4]
expected = {
    'FileVersion': '.'.join(parts),
    'ProductVersion': version,
    'ProductName': 'plataora',
    'OriginalFilename': name + '.exe',
}
bad = False
for key, want in expected.items():
    got = value(key)
    if got != want:
        print(f'{key}: {got!r}, expected {want!r}', file=sys.stderr)
        bad = True
for key in ('FileDescription', 'LegalCopyright'):
    if not value(key):
        print(f'{key} is missing', file=sys.stderr)
        bad = True
if 'GPL' not in (value('LegalCopyright') or ''):
    print('LegalCopyright does not name the licence', file=sys.stderr)
    bad = True
sys.exit(1 if bad else 0)
PY

  # The manifest.
  wrestool -x --raw --type=24 --name=1 "$program" >"$work/manifest" 2>/dev/null || true
  [ -s "$work/manifest" ] || fail "no manifest"
  for needle in 'level="asInvoker"' '>PerMonitorV2<' '<longPathAware' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
    grep -qF -- "$needle" "$work/manifest" || fail "the manifest lacks $needle"
  done
  echo "ok $program: icon ${sizes% }px, version $version, manifest asInvoker/PerMonitorV2/longPathAware"
done
