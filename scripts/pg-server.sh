#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# A second throwaway PostgreSQL server that a test may stop and start at will,
# without disturbing the shared one that other tests use at the same time:
#   bash scripts/pg-server.sh init DIR    # a new cluster in DIR/data with a plataora_test database
#   bash scripts/pg-server.sh start DIR   # listens only on a Unix socket in DIR, port 5432
#   bash scripts/pg-server.sh stop DIR
# The server programs are taken from PLATAORA_PG_BINDIR (with-postgres.sh sets it).
# As root, the server runs as the postgres user, as initdb and pg_ctl require.
set -euo pipefail

if [ $# -ne 2 ] || [ -z "${PLATAORA_PG_BINDIR:-}" ]; then
  echo "usage: PLATAORA_PG_BINDIR=... $0 init|start|stop DIR" >&2
  exit 2
fi
command="$1"
dir="$2"
bin="$PLATAORA_PG_BINDIR"

as_server=()
if [ "$(id -u)" -eq 0 ]; then as_server=(runuser -u postgres --); fi
unset PGHOST PGHOSTADDR PGPORT PGUSER PGDATABASE PGSERVICE PGOPTIONS PGDATA PGPASSWORD

case "$command" in
  init)
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
    "${as_server[@]}" "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C \
      --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    bash "$0" start "$dir"
    "$bin/createdb" -h "$dir" -p 5432 -U postgres plataora_test
    ;;
  start)
    "${as_server[@]}" "$bin/pg_ctl" start -D "$dir/data" -w -t 30 -s -l "$dir/server.log" \
      -o "-p 5432 -k $dir -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
      >/dev/null
    ;;
  stop)
    "${as_server[@]}" "$bin/pg_ctl" stop -D "$dir/data" -m fast -w -s >/dev/null
    ;;
  *)
    echo "$0: unknown command $command" >&2
    exit 2
    ;;
esac
