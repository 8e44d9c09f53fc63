#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the README's pictures: the window after a refresh on the demo data, and
# the exported sheet as LibreOffice shows it (rendered to PDF, then to PNG).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

bash scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target plataora-snapshot plataora-sample

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/build/tools/plataora-sample" --sqlite "$work/Ravelis.db" --demo >/dev/null
printf '[ANTET]\r\nAcronim=FIESC\r\n' > "$work/Ravelis.ini"
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$root/build/tools/plataora-snapshot" "$work" docs/window.png
workbook="$(QT_QPA_PLATFORM=offscreen "$root/build/tools/plataora-snapshot" "$work" "$work/after-export.png" --export)"

HOME="$work" soffice --headless "-env:UserInstallation=file://$work/profile" \
  --convert-to 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}' --outdir "$work" "$workbook" >/dev/null
pdftoppm -png -r 80 -f 1 -l 1 -x 0 -y 0 -W 720 -H 560 -singlefile "$work/$(basename "${workbook%.xlsx}").pdf" docs/sheet
rm -rf "$(dirname "$workbook")"
echo "wrote docs/window.png and docs/sheet.png"
