#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command against a private, throwaway PostgreSQL server:
#   bash scripts/with-postgres.sh COMMAND [ARGS...]
# The server is scripts/pg-fixture.sh's (the one CTest starts for the PostgreSQL
# tests), started for this command alone and stopped and removed however the
# command ends; the command sees the variables that script lists (PGHOST, PGPORT,
# PGUSER, PGDATABASE, PLATAORA_TEST_PG=1, ...). PLATAORA_PG_SERVER_OPTIONS adds
# server settings ("-c ssl=on -c ..."), for a test of TLS. The script exits with
# the command's exit code.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
fixture="$(cd "$(dirname "$0")" && pwd)/pg-fixture.sh"

# This command's own server, whatever server the caller has.
unset PLATAORA_TEST_PG
state="$(mktemp -d -t plataora-pg-state.XXXXXX)"
cleanup() {
  bash "$fixture" stop "$state" || true
  rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

bash "$fixture" start "$state" >/dev/null
if [ ! -f "$state/address" ]; then
  echo "with-postgres: no PostgreSQL server programs found (install the postgresql package)" >&2
  exit 1
fi

set +e
bash "$fixture" run "$state" "$@"
rc=$?
set -e
exit "$rc"
