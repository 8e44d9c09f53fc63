#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Signs Windows programs, installers and MSI files in place with Authenticode
# (osslsigncode), where the builder has a code-signing certificate:
#   PLATAORA_SIGN_CERT and PLATAORA_SIGN_KEY   the certificate (chain) and its key, PEM
#   or PLATAORA_SIGN_PKCS12                    both in one PKCS#12 file
#   PLATAORA_SIGN_PASSWORD                     the key's password, if it has one
#   PLATAORA_SIGN_TIMESTAMP_URL                an RFC 3161 time-stamping service (optional)
# The password reaches osslsigncode through a pipe, never on its command line.
#   bash scripts/sign.sh FILE...      signs each FILE (nothing without a certificate)
#   bash scripts/sign.sh --configured exits 0 where a certificate is set, 1 where none is
set -euo pipefail

configured() {
  [ -n "${PLATAORA_SIGN_PKCS12:-}" ] || { [ -n "${PLATAORA_SIGN_CERT:-}" ] && [ -n "${PLATAORA_SIGN_KEY:-}" ]; }
}

if [ "${1:-}" = --configured ]; then
  configured
  exit
fi
configured || exit 0

if [ -n "${PLATAORA_SIGN_PKCS12:-}" ]; then
  credentials=(-pkcs12 "$PLATAORA_SIGN_PKCS12")
else
  credentials=(-certs "$PLATAORA_SIGN_CERT" -key "$PLATAORA_SIGN_KEY")
fi
timestamp=()
[ -z "${PLATAORA_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$PLATAORA_SIGN_TIMESTAMP_URL")

for file in "$@"; do
  signed="$file.signing"
  rm -f "$signed"
  if [ -n "${PLATAORA_SIGN_PASSWORD:-}" ]; then
    printf '%s' "$PLATAORA_SIGN_PASSWORD" |
      osslsigncode sign "${credentials[@]}" -readpass /dev/stdin -h sha256 -n plataora \
        "${timestamp[@]}" -in "$file" -out "$signed" >/dev/null
  else
    osslsigncode sign "${credentials[@]}" -h sha256 -n plataora "${timestamp[@]}" \
      -in "$file" -out "$signed" >/dev/null
  fi
  mv -f "$signed" "$file"
done
