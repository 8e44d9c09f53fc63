# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# window.postgresql_tls: PostgreSQL on a throwaway server over TLS, with a
# certificate authority made here: refresh and export work; with
# sslmode=verify-full, a certificate for another name is refused; the report
# queries, run again and again on statement threads, end cleanly.
. "$(dirname "$0")/../window_helper.sh"

if [ -z "${PLATAORA_PROOF_DATABASE:-}" ]; then
  # A certificate authority of the test's own; the server's certificate names
  # localhost. The program finds the authority where libpq looks on Windows.
  TLS=$(mktemp -d "${TMPDIR:-/tmp}/plataora-tls.XXXXXX")
  chmod 755 "$TLS"
  (
    cd "$TLS"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 -subj "/CN=plataora test CA"
    openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=localhost"
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >server.ext
    openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2 \
      -extfile server.ext
    # Only TLS connections over TCP: a refresh that works proves TLS was used.
    printf 'local all all trust\nhostssl all all 127.0.0.1/32 trust\n' >pg_hba.conf
    chmod 600 server.key
    if [ "$(id -u)" -eq 0 ]; then chown postgres server.key server.crt pg_hba.conf; fi
  ) >/dev/null 2>&1
  mkdir -p "$APPDATA/postgresql"
  cp "$TLS/ca.crt" "$APPDATA/postgresql/root.crt"
  # This same step again, on the server, with the reference teaching load in a
  # database of its own (PLATAORA_PROOF_DATABASE).
  PLATAORA_PG_SERVER_OPTIONS="-c ssl=on -c ssl_cert_file=$TLS/server.crt -c ssl_key_file=$TLS/server.key -c hba_file=$TLS/pg_hba.conf" \
    bash "$ROOT/scripts/with-postgres.sh" "$PROOF" postgresql FIESC -- bash "$0" || failed=1
  rm -rf "$TLS"
  exit 0
fi

db=$PLATAORA_PROOF_DATABASE
port=$PGPORT
# A data folder on drive C, as the planners' is.
data_c=$WINEPREFIX/drive_c/pg-verify
start_in "$data_c" "postgresql://postgres@localhost:$port/$db?sslmode=verify-full"
check "refresh over TLS (verify-full) shows no error box" test -z "$box"
export_and_catch
if [ ! -f "$workbook" ]; then
  echo "  the export handed nothing over; error box: '$(error_box 3 || true)'; the program said:"
  tail -n 20 "$WORK/program.log"
fi
check "the workbook is the expected sheet" "$PROOF" compare "$workbook" FIESC
stop_program || true
# Beside the portable zip's libraries. A statement thread that ended could
# crash the program on Windows, as its thread-local objects were destroyed.
bin=$WORK/statements-proof
rm -rf "$bin"
mkdir -p "$bin"
python3 -m zipfile -e "$PORTABLE" "$bin"
cp "$PLATAORA_WINDOWS_BUILD/tests/wine/plataora-statements-proof.exe" "$bin"/*/
check "twenty rounds of the report queries over TLS end cleanly" \
  bash -c 'cd "$1" && timeout 300 "$2" "$3" "$4" 20' - "$data_c" "$WINE" "$(echo "$bin"/*/plataora-statements-proof.exe)" \
  "postgresql://postgres@localhost:$port/$db?sslmode=verify-full"
start_in "$WORK/pg-require" "postgresql://postgres@localhost:$port/$db?sslmode=require"
check "refresh over TLS (require) shows no error box" test -z "$box"
stop_program || true
# The right server at an address whose name the certificate does not carry.
start_in "$WORK/pg-mismatch" "postgresql://postgres@wrong.example:$port/$db?hostaddr=127.0.0.1&sslmode=verify-full"
check "a certificate for another name is refused with an error box" test -n "$box"
[ -z "$box" ] || shot "$box" tls-refused
