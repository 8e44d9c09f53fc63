#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes a throwaway certificate authority and a code-signing certificate it
# issued, for proving the signing path in the tests:
#   bash scripts/throwaway-signing-cert.sh FOLDER
# writes FOLDER/ca.pem, FOLDER/signer.pem, FOLDER/signer.key (password-protected),
# FOLDER/signer.p12 and FOLDER/password (the key's), for the variables scripts/sign.sh reads.
set -euo pipefail
folder="$1"
mkdir -p "$folder"
cd "$folder"
password=$(openssl rand -hex 16)
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
  -subj "/CN=plataora throwaway signing authority" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
openssl req -newkey rsa:2048 -passout "pass:$password" -keyout signer.key -out signer.csr \
  -subj "/CN=plataora throwaway signer" 2>/dev/null
printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature extendedKeyUsage=codeSigning >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile signer.ext -out signer.pem 2>/dev/null
openssl pkcs12 -export -in signer.pem -inkey signer.key -passin "pass:$password" \
  -passout "pass:$password" -out signer.p12 2>/dev/null
rm -f ca.key signer.csr signer.ext ca.srl
printf '%s\n' "$password" >password
chmod 600 signer.key signer.p12 password
