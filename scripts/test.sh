#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, the PostgreSQL ones
# against a throwaway server of their own, then the benchmarks once at a tiny size.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2
export QT_QPA_PLATFORM=offscreen
bash scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j2
# The benchmarks on a tiny database, so that they keep building and running.
bash bench/run.sh --smoke --build-dir build
# The Windows build under Wine, against real COM.
bash scripts/wine-tests.sh
