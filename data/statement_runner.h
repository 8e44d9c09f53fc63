#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace plataora::data {

/// A query's whole result: its column names and its cells, row after row.
struct StatementResult {
    QStringList names;
    std::vector<QVariant> cells; // row-major
    int rows = 0;
};

/// Runs a query over the connection and reads its whole result. The engine's
/// message is raised unchanged as a DatabaseError.
///
/// On a PostgreSQL server the statement runs on another thread (one of a few
/// kept for statements) over a connection of its own, opened like the given one: the window thread waits
/// for it while answering the progress window, and Cancel there cancels the
/// statement on the server. (An SQLite statement runs right here: the engine
/// asks the progress window itself.)
StatementResult runStatement(QSqlDatabase& db, const QString& text,
                             const std::vector<std::pair<QString, QVariant>>& parameters);

} // namespace plataora::data
