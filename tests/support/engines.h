// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Which database engines a test run has: SQLite always, PostgreSQL only where
// the test command started a throwaway server (scripts/with-postgres.sh).

#include <gtest/gtest.h>

namespace plataora::test {

/// True where scripts/with-postgres.sh started a throwaway PostgreSQL server for this run.
bool postgresAvailable();

/// Why a PostgreSQL test did not run, and how to run it.
inline constexpr const char* kPostgresSkipped =
    "PostgreSQL tests skipped: no server in this run. Run them with "
    "bash scripts/with-postgres.sh ctest --test-dir build";

} // namespace plataora::test

/// Skips the running test, saying how to run it, where it needs PostgreSQL and the run has none.
#define PLATAORA_SKIP_UNLESS_POSTGRES_FOR(needsPostgres)                                                     \
    if ((needsPostgres) && !::plataora::test::postgresAvailable())                                           \
    GTEST_SKIP() << ::plataora::test::kPostgresSkipped
