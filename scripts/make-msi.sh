#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the MSI from the folder of files the zip holds:
#   bash scripts/make-msi.sh DIST VERSION ICON OUTPUT.msi
# (packaging/windows/plataora.wxs says what it installs and how). Signs it where
# scripts/sign.sh has a certificate.
set -euo pipefail
dist=$1
version=$2
icon=$3
output=$4
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wixl reads its sources relative to where it runs, and takes no absolute paths.
root=$PWD
output=$(realpath -m "$output")
ln -s "$(realpath "$dist")" "$work/files"
cp "$icon" "$work/plataora.ico"
cp packaging/windows/plataora.wxs "$work/"
cd "$work"
# One component for each file, in folders as they lie.
(cd files && find . -type f | sed 's|^\./|files/|' | LC_ALL=C sort) |
  wixl-heat -p files/ --var var.SourceDir --directory-ref INSTALLDIR --component-group CG.files \
    --win64 >heat.wxs
# wixl-heat puts the top folder's files in a folder named "." of its own, which
# Windows Installer then does not take away with them: they go into INSTALLDIR.
python3 - heat.wxs files.wxs <<'PY'
import sys
import xml.etree.ElementTree as ET
ns = 'http://schemas.microsoft.com/wix/2006/wi'
ET.register_namespace('', ns)
tree = ET.parse(sys.argv[1])
for parent in tree.iter(f'{{{ns}}}DirectoryRef'):
    for folder in list(parent.findall(f'{{{ns}}}Directory')):
        if folder.get('Name') == '.':
            at = list(parent).index(folder)
            parent.remove(folder)
            for i, child in enumerate(list(folder)):
                parent.insert(at + i, child)
tree.write(sys.argv[2], encoding='utf-8', xml_declaration=True)
PY
rm -f "$output"
wixl -a x64 -D Version="$version" -D SourceDir=files -D Icon=plataora.ico -D Win64=yes \
  -o "$output" plataora.wxs files.wxs
cd "$root"

# What wixl cannot say in the source: component conditions, a component kept
# when the product goes (16: msidbComponentAttributesPermanent, with 256: 64-bit),
# and DATAFOLDER among the properties the installing service takes.
q() { printf '%s' "$1" | tr '"' '`'; }
msibuild "$output" \
  -q "$(q "UPDATE \"Component\" SET \"Condition\" = 'DATAFOLDER' WHERE \"Component\" = 'SharedDataFolderEntry'")" \
  -q "$(q "UPDATE \"Component\" SET \"Condition\" = 'NOT DATAFOLDER' WHERE \"Component\" = 'OwnDataFolderEntry'")" \
  -q "$(q "UPDATE \"Component\" SET \"Condition\" = 'DATAFOLDER', \"Attributes\" = 272 WHERE \"Component\" = 'DataFolder'")" \
  -q "$(q "UPDATE \"Property\" SET \"Value\" = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;DATAFOLDER' WHERE \"Property\" = 'SecureCustomProperties'")"
components=$(msiinfo export "$output" Component)
for check in "SharedDataFolderEntry.*DATAFOLDER" "OwnDataFolderEntry.*NOT DATAFOLDER" "DataFolder.*272.*DATAFOLDER"; do
  grep -q "$check" <<<"$components" || { echo "make-msi: the Component table lacks $check" >&2; exit 1; }
done
bash scripts/sign.sh "$output"
