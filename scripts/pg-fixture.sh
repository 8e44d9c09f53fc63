#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# A private, throwaway PostgreSQL server for a test run, in three steps, so that
# CTest can start it before the tests that need it and stop it after them
# (tests/CMakeLists.txt) and scripts/with-postgres.sh can wrap a command in it:
#   bash scripts/pg-fixture.sh start STATE       # starts a server; its address goes to STATE/address
#   bash scripts/pg-fixture.sh run STATE CMD...  # runs CMD with that address in its environment
#   bash scripts/pg-fixture.sh stop STATE        # stops the server and removes its folder
# STATE is a folder of the caller's (a build folder's postgres/). The server lives in
# a fresh temporary folder, listens on a Unix socket there and on a free loopback
# port. CMD sees PGHOST (the socket folder), PGPORT, PGUSER, PGDATABASE and
# PLATAORA_TEST_PG=1. For tests that stop and start a server of their own
# (scripts/pg-server.sh), it also sees PLATAORA_PG_BINDIR, PLATAORA_TEST_PG_SERVER
# (that script) and PLATAORA_TEST_PGDATA (this server's data folder, for looking,
# not stopping). PLATAORA_PG_SERVER_OPTIONS adds server settings ("-c ssl=on -c
# ..."), for a test of TLS. A cluster the distribution may have started on its own
# is neither used nor touched.
#
# Where a caller already gives a server (PLATAORA_TEST_PG=1 in the environment,
# scripts/with-postgres.sh), "start" starts none and "run" keeps that one: a run
# has one shared server. Where no server programs are installed, "start" says so
# and starts none, and the PostgreSQL tests skip themselves.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 start|stop STATE | run STATE COMMAND [ARGS...]" >&2
  exit 2
fi
command="$1"
state="$2"
shift 2
address="$state/address"

outside_server() {
  [ -n "${PLATAORA_TEST_PG:-}" ] && [ "${PLATAORA_TEST_PG}" != 0 ]
}

# The server's folder, data folder and programs, from the address an earlier "start" wrote.
read_address() {
  [ -f "$address" ] || return 1
  # shellcheck disable=SC1090 # written by "start" below
  (source "$address" && printf '%s\n%s\n%s\n' "$PGHOST" "$PLATAORA_TEST_PGDATA" "$PLATAORA_PG_BINDIR")
}

# initdb and pg_ctl refuse to run as root: then the server runs as the postgres user.
as_server=()
if [ "$(id -u)" -eq 0 ]; then as_server=(runuser -u postgres --); fi

stop_server() {
  local found work data bindir
  found="$(read_address)" || return 0
  work="$(sed -n 1p <<<"$found")"
  data="$(sed -n 2p <<<"$found")"
  bindir="$(sed -n 3p <<<"$found")"
  if [ -f "$data/postmaster.pid" ]; then
    "${as_server[@]}" "$bindir/pg_ctl" stop -D "$data" -m fast -s >/dev/null 2>&1 || true
  fi
  rm -f "$address"
  case "$(basename "$work")" in plataora-pg.*) rm -rf "$work" ;; esac
}

case "$command" in
  run)
    if [ $# -eq 0 ]; then
      echo "usage: $0 run STATE COMMAND [ARGS...]" >&2
      exit 2
    fi
    if ! outside_server && [ -f "$address" ]; then
      data="$(read_address | sed -n 2p)"
      if [ -f "$data/postmaster.pid" ]; then
        set -a
        # shellcheck disable=SC1090 # written by "start" below
        source "$address"
        set +a
      fi
    fi
    exec "$@"
    ;;
  stop)
    stop_server
    exit 0
    ;;
  start) ;;
  *)
    echo "$0: unknown command $command" >&2
    exit 2
    ;;
esac

# --- start ----------------------------------------------------------------------
# STATE/started says what this start did, for the line after the run (tests/postgres_note.cmake).
mkdir -p "$state"
if outside_server; then
  echo given >"$state/started"
  echo "pg-fixture: the PostgreSQL tests use the server this run was given (PGHOST=${PGHOST:-})"
  exit 0
fi
# A server an interrupted run left behind in this state folder goes first.
stop_server

# Debian keeps each major version's server programs in its own folder; take the newest.
pg_bindir="${PLATAORA_PG_BINDIR:-}"
if [ -z "$pg_bindir" ]; then
  for d in /usr/lib/postgresql/*/bin; do
    [ -x "$d/initdb" ] || continue
    if [ -z "$pg_bindir" ] || [ "$(basename "$(dirname "$d")")" -gt "$(basename "$(dirname "$pg_bindir")")" ] 2>/dev/null; then
      pg_bindir="$d"
    fi
  done
fi
if [ -z "$pg_bindir" ] || [ ! -x "$pg_bindir/initdb" ]; then
  echo none >"$state/started"
  echo "pg-fixture: no PostgreSQL server programs found (install the postgresql package): the PostgreSQL tests skip"
  exit 0
fi

# Settings inherited from the caller must not steer the private server's tools.
unset PGHOST PGHOSTADDR PGPORT PGUSER PGDATABASE PGSERVICE PGOPTIONS PGDATA PGPASSWORD

# A Unix socket path is limited to about 100 bytes, so stay in a short folder.
tmp_root="${TMPDIR:-/tmp}"
if [ ${#tmp_root} -gt 60 ]; then tmp_root=/tmp; fi
work="$(mktemp -d "$tmp_root/plataora-pg.XXXXXX")"
data="$work/data"
started=0
done_ok=0
give_up() {
  if [ "$done_ok" = 1 ]; then return; fi
  if [ "$started" = 1 ]; then
    "${as_server[@]}" "$pg_bindir/pg_ctl" stop -D "$data" -m fast -s >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap give_up EXIT

if [ "$(id -u)" -eq 0 ]; then
  if id postgres >/dev/null 2>&1 && runuser -u postgres -- true 2>/dev/null; then
    chown postgres "$work"
  else
    echo "pg-fixture: running as root, but cannot run as the postgres user" >&2
    exit 1
  fi
fi

locale=C
if locale -a 2>/dev/null | grep -qiE '^c\.utf-?8$'; then locale=C.UTF-8; fi

if ! "${as_server[@]}" "$pg_bindir/initdb" -D "$data" -U postgres --auth=trust -E UTF8 \
      --locale="$locale" --no-sync >"$work/initdb.log" 2>&1; then
  cat "$work/initdb.log" >&2
  exit 1
fi

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port that looks free can be taken before the server binds it: then try another.
port=""
for _ in 1 2 3 4 5 6 7 8 9 10; do
  candidate=$((20000 + RANDOM % 30000))
  if port_in_use "$candidate"; then continue; fi
  started=1
  if "${as_server[@]}" "$pg_bindir/pg_ctl" start -D "$data" -w -t 30 -s -l "$work/server.log" \
       -o "-p $candidate -k $work -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off ${PLATAORA_PG_SERVER_OPTIONS:-}" \
       >/dev/null 2>&1; then
    port="$candidate"
    break
  fi
done
if [ -z "$port" ]; then
  echo "pg-fixture: the server did not start" >&2
  cat "$work/server.log" >&2 2>/dev/null || true
  exit 1
fi

"$pg_bindir/createdb" -h "$work" -p "$port" -U postgres plataora_test

{
  printf 'PGHOST=%q\nPGPORT=%q\nPGUSER=postgres\nPGDATABASE=plataora_test\nPLATAORA_TEST_PG=1\n' "$work" "$port"
  printf 'PLATAORA_PG_BINDIR=%q\nPLATAORA_TEST_PGDATA=%q\n' "$pg_bindir" "$data"
  printf 'PLATAORA_TEST_PG_SERVER=%q\n' "$(cd "$(dirname "$0")" && pwd)/pg-server.sh"
} >"$address.new"
mv "$address.new" "$address"
echo server >"$state/started"
done_ok=1
echo "pg-fixture: PostgreSQL $(basename "$(dirname "$pg_bindir")") started for the tests (PGHOST=$work PGPORT=$port)"
