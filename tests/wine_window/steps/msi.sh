# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.msi: deployment as Group Policy does it: the MSI silent, per machine,
# the data folder a public property; then an MSI of a higher version over it,
# then removal.
. "$(dirname "$0")/../window_helper.sh"

MSI_DATA_WIN='C:\Date comune ședințe'
# Where an earlier step registered the built-in spreadsheet's server under that name.
excel_class() {
  timeout 60 "$WINE" reg query 'HKCR\Excel.Application\CLSID' /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p'
}
excel_before=$(excel_class)
run_quietly msiexec /i "$(winpath "$MSI")" /qn "DATAFOLDER=$MSI_DATA_WIN"
MSI_DIR=$WINEPREFIX/drive_c/Program\ Files/plataora
MSI_DATA=$(unixpath "$MSI_DATA_WIN")
zip_files=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(n.split("/", 1)[1] for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$PORTABLE")
msi_files=$(cd "$MSI_DIR" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
check "the MSI installs exactly the zip's files under Program Files" test "$zip_files" = "$msi_files"
check "the shared data folder is made" test -d "$MSI_DATA"
msi_lnk=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/plataora.lnk' | head -n1)
check "the Start-menu entry is there" test -n "$msi_lnk"
check "the MSI writes nothing under Excel's names" bash -c '! msiinfo export "$1" Registry | grep -qi excel' - "$MSI"
check "Excel.Application is as it was before the MSI" test "$(excel_class)" = "$excel_before"
"$PROOF" database "$MSI_DATA" FIM
PROGRAM_WIN=$(winpath "$MSI_DIR/plataora.exe")
start_in "$MSI_DATA" Ravelis.db
check "the program installed by the MSI refreshes with no error box" test -z "$box"
stop_program || true
msi_versions() {
  timeout 60 "$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | awk '/DisplayName +REG_SZ +plataora$/ {found=1; next} found && /DisplayVersion/ {print $3; found=0}'
}
check "the MSI registers version $VERSION for removal" test "$(msi_versions)" = "$VERSION"
# The same files as a higher version: it replaces the first in place, keeping
# the data folder that the first was given.
rm -rf "$WORK/msi-next"
mkdir -p "$WORK/msi-next"
python3 -m zipfile -e "$PORTABLE" "$WORK/msi-next"
bash "$ROOT/scripts/make-msi.sh" "$WORK/msi-next/plataora-$VERSION" "$VERSION.1" \
  "$PLATAORA_WINDOWS_BUILD/packaging/windows/plataora.ico" "$WORK/plataora-next.msi" >/dev/null 2>&1
run_quietly msiexec /i "$(winpath "$WORK/plataora-next.msi")" /qn
check "the higher version replaces the first: one entry, version $VERSION.1" test "$(msi_versions)" = "$VERSION.1"
check "the upgrade keeps the files in place" test -f "$MSI_DIR/plataora.exe"
check "the upgrade keeps the shared data folder for the Start-menu entry" \
  test -n "$(reg_value 'HKLM\Software\plataora' DataFolder)"
run_quietly msiexec /x "$(winpath "$WORK/plataora-next.msi")" /qn
check "removal leaves nothing under Program Files" test ! -e "$MSI_DIR"
check "removal takes the Start-menu entry" \
  test -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/plataora.lnk')"
check "removal takes the product's registry key" \
  bash -c "! timeout 60 '$WINE' reg query 'HKLM\\Software\\plataora' >/dev/null 2>&1"
check "removal takes the uninstall entry" test -z "$(msi_versions)"
check "the shared data folder stays, with the planners' files" test -f "$MSI_DATA/Ravelis.db"
