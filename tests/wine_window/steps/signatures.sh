# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.signatures: where the build signed (PLATAORA_SIGN_VERIFY_CA names the
# authority of a throwaway signer, scripts/test.sh): the programs, the
# uninstaller, the installer and the MSI carry signatures that verify against it.
. "$(dirname "$0")/../window_helper.sh"

[ -n "${PLATAORA_SIGN_VERIFY_CA:-}" ] ||
  skip "the packages were not signed for this run (PLATAORA_SIGN_VERIFY_CA names no authority)"
for signed in "$INSTDIR/plataora.exe" "$INSTDIR/plataora-sample.exe" "$INSTDIR/uninstall.exe" "$SETUP" "$MSI"; do
  check "$(basename "$signed") is signed, and the signature verifies" \
    bash -c 'osslsigncode verify -CAfile "$1" -in "$2" >/dev/null 2>&1' - "$PLATAORA_SIGN_VERIFY_CA" "$signed"
done
