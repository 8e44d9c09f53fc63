#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The benchmarks, in one command:
#   bash bench/run.sh           full run: 10 thousand, 100 thousand and 1 million catalogue entries,
#                               best of 3; writes docs/benchmarks.md and docs/benchmarks.svg (about 40
#                               min, about 20 of them writing the 1 million entry Paradox and dBASE folders)
#   bash bench/run.sh --quick   10 and 100 thousand entries, best of 3; writes the same files
#   bash bench/run.sh --smoke   a tiny database, once; checks that every bench program runs, writes nothing
#   bash bench/run.sh --progress  what the progress window costs the export at 1 million entries,
#                               with and without it, best of 5; writes docs/benchmarks-progress.md
#   bash bench/run.sh --com     the whole export at 1,000 and 10,000 summary records through the built-in
#                               spreadsheet's COM server under Wine (out of process), beside the same run in
#                               process; writes docs/benchmarks-com.md (a few minutes; --com-large adds
#                               100,000 records, about ten minutes more). --com-smoke: 200 records, writes nothing
# Options: --build-dir DIR (default build-bench, built Release here; the test command passes its own).
# Every database is generated afresh, on SQLite and on a throwaway PostgreSQL server, with and
# without the recommended indexes. Exits non-zero where any bench program fails.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=full
build_dir=build-bench
configure=1
while (($#)); do
  case "$1" in
    --quick) mode=quick ;;
    --smoke) mode=smoke ;;
    --progress) mode=progress ;;
    --com) mode=com ;;
    --com-large) mode=large ;;
    --com-smoke) mode=comsmoke ;;
    --build-dir) build_dir="$2"; configure=0; shift ;;
    *) echo "usage: $0 [--quick|--smoke|--progress|--com|--com-large|--com-smoke] [--build-dir DIR]" >&2; exit 2 ;;
  esac
  shift
done

if [ "$mode" = com ] || [ "$mode" = large ] || [ "$mode" = comsmoke ]; then
  if [ "$configure" = 1 ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLATAORA_BUILD_BENCH=ON >/dev/null
  fi
  cmake --build "$build_dir" -j2 --target plataora-bench-export-calls >/dev/null
  bash scripts/mingw-build.sh >/dev/null
  work="$(mktemp -d "${TMPDIR:-/tmp}/plataora-bench.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  docs=(--docs docs)
  [ "$mode" = comsmoke ] && { mode=smoke; docs=(); }
  exec_rc=0
  /usr/bin/python3 bench/com_export.py --mode "$mode" --native "$build_dir" --mingw build-mingw --work "$work" \
    "${docs[@]}" || exec_rc=$?
  exit "$exec_rc"
fi

targets=(plataora-sample plataora-bench-window plataora-bench-floor plataora-bench-automation plataora-paradox-tables)
if [ "$configure" = 1 ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLATAORA_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build_dir" -j2 --target "${targets[@]}" >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/plataora-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
exec_rc=0
bash scripts/with-postgres.sh /usr/bin/python3 bench/bench.py --mode "$mode" --build "$build_dir" \
  --work "$work" --docs docs || exec_rc=$?
[ "$mode" = progress ] ||
  /usr/bin/python3 bench/tables_folder.py --mode "$mode" --build "$build_dir" --work "$work" --docs docs ||
  exec_rc=$?
exit "$exec_rc"
