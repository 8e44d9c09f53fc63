// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tables/table.h"

#include <string>
#include <vector>

namespace plataora::db {

/// A column that the report and norm queries read, as the teaching-load
/// database declares it, so that a copy's values convert alike.
struct TeachingLoadColumn {
    const char* name;
    /// As a database file declares it: integer, real, or varchar(width).
    const char* sqlType;
    /// The queries add it up or join on it, where a value that is no number
    /// would count as 0 or lose its row without a word (the others are shown as they are).
    bool addedOrJoined = false;
    /// As a PostgreSQL server declares it, where that differs: hours are kept
    /// there exact to the hundredth.
    const char* serverType = nullptr;
    /// What the queries do with it, told by the type they declare it with: an
    /// integer or real is added up, joined on or shown as a number (keys, years,
    /// hours), a varchar is shown, grouped or compared with letters ('PO', 'C').
    tables::ColumnRole role() const;
    /// A text's width in characters (the n of varchar(n)); 0 for a number.
    int width() const;
};

struct TeachingLoadTable {
    const char* name;
    /// Its primary key in a database: one of its columns, or a number of its
    /// own (idcatalog), which the queries never read and the copy leaves out.
    const char* key;
    std::vector<TeachingLoadColumn> columns;
    /// The columns the queries join on or look a row up by, each with an index
    /// of its own, which holds a value twice where the table does (in a
    /// database file, the key's index is its primary key's).
    std::vector<const char*> indexed = {};
};

/// The three tables and the columns the queries use, and nothing else: what
/// the copy of a folder of tables creates, and what the sample databases and
/// the test tables are written from.
const std::vector<TeachingLoadTable>& teachingLoadTables();

/// The statement that makes the index of one of `table`'s indexed columns.
std::string indexStatement(const TeachingLoadTable& table, const char* column);

} // namespace plataora::db
