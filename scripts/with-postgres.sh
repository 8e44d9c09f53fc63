#!/usr/bin/env bash
# Runs a command against a private, throwaway PostgreSQL server:
#   bash scripts/with-postgres.sh COMMAND [ARGS...]
# The server lives in a fresh temporary folder, listens on a Unix socket there and
# on a free loopback port, and is stopped and removed however the command ends.
# The command sees PGHOST (the socket folder), PGPORT, PGUSER, PGDATABASE and
# PLATAORA_TEST_PG=1; the script exits with the command's exit code. For tests
# that stop and start a server of their own (scripts/pg-server.sh), it also
# sees PLATAORA_PG_BINDIR, PLATAORA_TEST_PG_SERVER (that script) and
# PLATAORA_TEST_PGDATA (this server's data folder, for looking, not stopping).
# PLATAORA_PG_SERVER_OPTIONS adds server settings ("-c ssl=on -c ..."), for a test of TLS.
# A cluster the distribution may have started on its own is neither used nor touched.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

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
  echo "with-postgres: no PostgreSQL server programs found (install the postgresql package)" >&2
  exit 1
fi

# Settings inherited from the caller must not steer the private server's tools.
unset PGHOST PGHOSTADDR PGPORT PGUSER PGDATABASE PGSERVICE PGOPTIONS PGDATA PGPASSWORD

# A Unix socket path is limited to about 100 bytes, so stay in a short folder.
tmp_root="${TMPDIR:-/tmp}"
if [ ${#tmp_root} -gt 60 ]; then tmp_root=/tmp; fi
work="$(mktemp -d "$tmp_root/plataora-pg.XXXXXX")"
data="$work/data"
started=0

# initdb and pg_ctl refuse to run as root: then the server runs as the postgres user.
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  if id postgres >/dev/null 2>&1 && runuser -u postgres -- true 2>/dev/null; then
    as_server=(runuser -u postgres --)
    chown postgres "$work"
  else
    echo "with-postgres: running as root, but cannot run as the postgres user" >&2
    rm -rf "$work"
    exit 1
  fi
fi

cleanup() {
  if [ "$started" = 1 ]; then
    "${as_server[@]}" "$pg_bindir/pg_ctl" stop -D "$data" -m fast -s >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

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
  echo "with-postgres: the server did not start" >&2
  cat "$work/server.log" >&2 2>/dev/null || true
  exit 1
fi

"$pg_bindir/createdb" -h "$work" -p "$port" -U postgres plataora_test

export PGHOST="$work" PGPORT="$port" PGUSER=postgres PGDATABASE=plataora_test PLATAORA_TEST_PG=1
export PLATAORA_PG_BINDIR="$pg_bindir" PLATAORA_TEST_PGDATA="$data"
PLATAORA_TEST_PG_SERVER="$(cd "$(dirname "$0")" && pwd)/pg-server.sh"
export PLATAORA_TEST_PG_SERVER

set +e
"$@"
rc=$?
set -e
exit "$rc"
