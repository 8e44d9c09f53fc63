// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSqlDatabase>

#include <cstdint>

namespace plataora::sample {

/// What to generate: the demo faculty, or a database of a given number of entries.
struct SampleOptions {
    /// One faculty: about forty persons and a few hundred catalogue entries.
    bool demo = false;
    /// Catalogue entries when not demo; staff and positions grow in proportion.
    std::int64_t entries = 10000;
    /// The same seed always gives the same content, on either engine.
    std::uint64_t seed = 1;
    /// Whether the indexes of indexStatements() are written.
    bool indexes = true;
};

/// Rows written to each table.
struct SampleCounts {
    std::int64_t persons = 0;
    std::int64_t positions = 0;
    std::int64_t entries = 0;
};

/// Replaces the three tables with a realistic teaching-load database, in one transaction.
/// Throws an Error of kind Database when the engine refuses a statement (after rolling back).
SampleCounts generate(QSqlDatabase& db, const SampleOptions& options);

} // namespace plataora::sample
