#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fuzzes the parsers that take outside text, each for a bounded time:
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Builds the libFuzzer targets with clang in build-fuzz/, starts each from its
# kept corpus (fuzz/corpus/<target>/) and fails on the first crash or broken
# property; the input that did it is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-15}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(ini_file number_text formula cell_range sheet_name pg_address paradox_table dbase_table); fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  work="build-fuzz/runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  # 8192 bytes: the longest formula a cell takes, and room for a settings file's oddities;
  # tables take more: a Paradox header alone is 2048 bytes, and blocks come in kilobytes.
  max_len=8192
  case "$target" in paradox_table | dbase_table) max_len=65536 ;; esac
  if ! "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
       "$work/corpus" "fuzz/corpus/$target" >"$work/log" 2>&1; then
    tail -n 40 "$work/log" >&2
    echo "fuzz: $target failed; the input is in build-fuzz/findings/" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
  last=$(grep -E '^#[0-9]+' "$work/log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  echo "fuzz: $target ${seconds}s, $runs inputs, cov $cov, features $ft, corpus $(ls "$work/corpus" | wc -l), no crash"
done
