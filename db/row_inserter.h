// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The rows of a table read from its files go into the in-memory database
// through SQLite's C API, which costs a fraction of binding each value through
// Qt SQL.

#include "tables/table.h"

#include <QSqlDatabase>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace plataora::db {

/// Rows read and not yet inserted, as plain values (their texts in one buffer,
/// reused), so that the reader's row can be reused at once.
struct RowBatch {
    struct Value {
        tables::Cell::Kind kind;
        std::int64_t integer;
        double real;
        std::size_t textAt;
        std::size_t textSize;
    };
    std::vector<Value> values;
    std::string text;
    std::size_t rows = 0;

    void add(const std::vector<tables::Cell>& cells);
    void clear();
};

/// Inserts rows many at a time: a statement's run costs more than the rows it
/// carries. A full statement's worth runs one prepared statement kept for the
/// purpose; the last, shorter batch gets a statement of its own length. The
/// engine's words are raised as an Error of kind Database.
class RowInserter {
public:
    /// `db`: an open Qt SQL connection to an SQLite database.
    RowInserter(const QSqlDatabase& db, const char* table, std::size_t columns);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    std::size_t rowsPerStatement() const { return perStatement_; }

    void insert(const RowBatch& batch);

private:
    sqlite3_stmt* prepare(std::size_t rows) const;
    void run(sqlite3_stmt* statement, const RowBatch& batch, std::size_t firstRow, std::size_t rows);

    sqlite3* db_;
    const char* table_;
    std::size_t columns_;
    std::size_t perStatement_;
    sqlite3_stmt* full_ = nullptr;
};

} // namespace plataora::db
