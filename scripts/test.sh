#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds, and runs every test, the PostgreSQL ones
# against a throwaway server of their own, then the benchmarks once at a tiny size.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
bash scripts/install-deps.sh test
# Every file says who holds its copyright and under which licence it may be
# copied (REUSE): in its header, or in .reuse/dep5 for those that cannot carry one.
reuse lint >/dev/null || { reuse lint; exit 1; }

# The Windows program needs its own Qt and libraries, cross-built once into a
# cache folder outside the checkout (about an hour on two cores). Where they are
# not there yet, they build in the background at the lowest priority, on what
# the tests leave idle, until a deadline that keeps the whole run within its
# time; what is not done by then resumes at the next run.
windows_deps_pid=
if ! bash scripts/windows-deps.sh --ready; then
  mkdir -p build
  echo "The Windows libraries are not built yet: building them in the background (log: build/windows-deps.log)"
  nice -n 19 setsid bash scripts/windows-deps.sh >build/windows-deps.log 2>&1 &
  windows_deps_pid=$!
fi
# The presets (CMakePresets.json) hold each build's options; the test runs start
# and stop their own PostgreSQL server (the CTest fixture "postgres").
cmake --preset full >/dev/null
cmake --build --preset full
export QT_QPA_PLATFORM=offscreen
ctest --preset full
# The Debian package: built, linted, installed into a throwaway root, started
# from its menu entry on a virtual display, refreshed once and removed.
bash scripts/deb-tests.sh

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer:
# a memory error, undefined behaviour or a leak of ours fails the test that met it.
# The sanitizers' options are the test preset's.
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan

# A short fuzz run of each parser that takes outside text.
bash scripts/fuzz.sh 15
# The benchmarks on a tiny database, so that they keep building and running.
bash bench/run.sh --smoke --build-dir build
if [ -n "$windows_deps_pid" ]; then
  deadline=$((${PLATAORA_WINDOWS_DEPS_MINUTES:-60} * 60))
  while kill -0 "$windows_deps_pid" 2>/dev/null && ((SECONDS - started < deadline)); do sleep 10; done
  if kill -0 "$windows_deps_pid" 2>/dev/null; then
    kill -- "-$windows_deps_pid" 2>/dev/null || true
    echo "The Windows libraries were still building after $((deadline / 60)) minutes: stopped, to resume at the next run"
    tail -n 3 build/windows-deps.log || true
  else
    tail -n 3 build/windows-deps.log || true
  fi
fi
# The Windows build under Wine, against real COM; then the Windows program
# itself, installed and clicked, where its libraries are built. Its packages are
# signed with a throwaway certificate, against whose authority the window checks
# verify each signature.
signing=$(mktemp -d)
trap 'rm -rf "$signing"' EXIT
bash scripts/throwaway-signing-cert.sh "$signing"
PLATAORA_SIGN_PASSWORD=$(cat "$signing/password")
export PLATAORA_SIGN_CERT=$signing/signer.pem PLATAORA_SIGN_KEY=$signing/signer.key PLATAORA_SIGN_PASSWORD
export PLATAORA_SIGN_VERIFY_CA=$signing/ca.pem
bash scripts/wine-tests.sh
# The export through the COM server out of process under Wine, at a tiny size,
# so that its benchmark keeps building and running.
bash bench/run.sh --com-smoke --build-dir build
