// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/row_inserter.h"

#include "common/error.h"
#include "db/cancel.h"

#include <sqlite3.h>

#include <algorithm>

namespace plataora::db {

namespace {

// SQLite takes at most 999 parameters in a statement in its older versions.
constexpr int kBindingsPerStatement = 999;

/// The engine's own words.
[[noreturn]] void raiseEngineError(sqlite3* db) { throw Error(ErrorKind::Database, Message(sqlite3_errmsg(db))); }

/// The in-memory database's own handle.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    sqlite3* const connection = sqliteHandleOf(db);
    if (connection == nullptr)
        throw Error(ErrorKind::Database, Message(
            translatable("TablesFolder", "The in-memory database for the tables has no SQLite connection.")));
    return connection;
}

} // namespace

void RowBatch::add(const std::vector<tables::Cell>& cells)
{
    for (const tables::Cell& cell : cells) {
        Value v{cell.kind, cell.integer, cell.real, 0, 0};
        if (cell.kind == tables::Cell::Kind::Text) {
            // An offset, not a pointer, since text may move in memory as later cells are appended.
            v.textAt = text.size();
            v.textSize = cell.text.size();
            text.append(cell.text);
        }
        values.push_back(v);
    }
    ++rows;
}

void RowBatch::clear()
{
    values.clear();
    text.clear();
    rows = 0;
}

// At least one column is required, as the count is a divisor. With 7 columns a full statement
// takes 999 / 7 = 142 rows; above 999 columns it still takes one.
RowInserter::RowInserter(const QSqlDatabase& db, const char* table, std::size_t columns)
    : db_(sqliteHandle(db)), table_(table), columns_(columns),
      perStatement_(std::max<std::size_t>(1, static_cast<std::size_t>(kBindingsPerStatement) / columns))
{ }

// SQLite ignores a null statement, so an inserter that filled no full statement needs no check.
RowInserter::~RowInserter() { sqlite3_finalize(full_); }

// With 7 columns, 300 rows go in as 142, 142 and 16. The full-size statement is kept for later
// batches, while the one for the remainder is prepared and finalized each time.
void RowInserter::insert(const RowBatch& batch)
{
    std::size_t row = 0;
    for (; batch.rows - row >= perStatement_; row += perStatement_) {
        if (full_ == nullptr)
            full_ = prepare(perStatement_);
        run(full_, batch, row, perStatement_);
    }
    if (row == batch.rows)
        return;
    sqlite3_stmt* statement = prepare(batch.rows - row);
    try {
        run(statement, batch, row, batch.rows - row);
    } catch (...) {
        sqlite3_finalize(statement);
        throw;
    }
    sqlite3_finalize(statement);
}

sqlite3_stmt* RowInserter::prepare(std::size_t rows) const
{
    std::string row = "(";
    for (std::size_t c = 0; c < columns_; ++c)
        row += c == 0 ? "?" : ",?";
    row += ')';
    std::string sql = std::string("insert into ") + table_ + " values ";
    sql.reserve(sql.size() + rows * (row.size() + 1));
    for (std::size_t r = 0; r < rows; ++r) {
        if (r > 0)
            sql += ',';
        sql += row;
    }
    sqlite3_stmt* statement = nullptr;
    // The length includes the closing zero byte, which spares SQLite a copy of the text.
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size() + 1), &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        raiseEngineError(db_);
    }
    return statement;
}

void RowInserter::run(sqlite3_stmt* statement, const RowBatch& batch, std::size_t firstRow, std::size_t rows)
{
    int rc = SQLITE_OK;
    // Values lie row after row: with 7 columns, row 142 starts at value 994.
    const std::size_t first = firstRow * columns_;
    for (std::size_t i = 0; i < rows * columns_ && rc == SQLITE_OK; ++i) {
        const RowBatch::Value& v = batch.values[first + i];
        // SQLite numbers its parameters from 1.
        const int at = static_cast<int>(i) + 1;
        switch (v.kind) {
        case tables::Cell::Kind::Integer: rc = sqlite3_bind_int64(statement, at, v.integer); break;
        case tables::Cell::Kind::Real: rc = sqlite3_bind_double(statement, at, v.real); break;
        case tables::Cell::Kind::Text:
            // The batch stays as it is until the statement has run.
            rc = sqlite3_bind_text64(statement, at, batch.text.data() + v.textAt, v.textSize, SQLITE_STATIC,
                                     SQLITE_UTF8);
            break;
        case tables::Cell::Kind::Null: rc = sqlite3_bind_null(statement, at); break;
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    // Needed after success and failure alike, since SQLite refuses to bind to a statement that has
    // been stepped and not reset. The reset keeps the error of a failed step, so its message can
    // still be read below. Old bindings stay in the statement, but the next run binds every
    // parameter again before stepping.
    sqlite3_reset(statement);
    if (rc != SQLITE_OK)
        raiseEngineError(db_);
}

} // namespace plataora::db
