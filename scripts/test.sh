#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, the PostgreSQL ones
# against a throwaway server of their own, then the benchmarks once at a tiny size.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLATAORA_BUILD_TESTS=ON -DPLATAORA_BUILD_BENCH=ON >/dev/null
cmake --build build -j2
export QT_QPA_PLATFORM=offscreen
bash scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j2

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer:
# a memory error, undefined behaviour or a leak of ours fails the test that met it.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPLATAORA_SANITIZE=ON \
  -DPLATAORA_BUILD_TESTS=ON -DPLATAORA_BUILD_BENCH=ON >/dev/null
cmake --build build-asan -j2
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  bash scripts/with-postgres.sh ctest --test-dir build-asan --output-on-failure -j2

# A short fuzz run of each parser that takes outside text.
bash scripts/fuzz.sh 15
# The benchmarks on a tiny database, so that they keep building and running.
bash bench/run.sh --smoke --build-dir build
# The Windows build under Wine, against real COM.
bash scripts/wine-tests.sh
