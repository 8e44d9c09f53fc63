#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace plataora::db {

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
/// kept for statements) over a connection of its own, opened like the given
/// one: the window thread waits for it while answering the progress window,
/// and Cancel there cancels the statement on the server. (An SQLite statement
/// runs right here: the engine asks the progress window itself.)
StatementResult runStatement(QSqlDatabase& db, const QString& text,
                             const std::vector<std::pair<QString, QVariant>>& parameters);

/// What the window thread and a statement's thread share.
struct StatementState;

/// A statement started ahead of the moment its result is wanted, on a thread
/// and a connection of its own, so that the engine works on it while the
/// window does something else (the other report's statement, say). One that is
/// never waited for is cancelled (on a server) or interrupted (SQLite) when it
/// goes.
class StartedStatement {
public:
    StartedStatement(std::shared_ptr<StatementState> state, QString text,
                     std::vector<std::pair<QString, QVariant>> parameters);
    ~StartedStatement();
    StartedStatement(const StartedStatement&) = delete;
    StartedStatement& operator=(const StartedStatement&) = delete;

    /// Whether it runs this text with these parameters.
    bool isFor(const QString& text, const std::vector<std::pair<QString, QVariant>>& parameters) const;

    /// Waits for its result as runStatement does (answering the progress
    /// window, whose Cancel cancels it), over the connection it was started on.
    /// Once only.
    StatementResult wait(QSqlDatabase& db);

private:
    std::shared_ptr<StatementState> state_;
    QString text_;
    std::vector<std::pair<QString, QVariant>> parameters_;
};

/// Starts the statement on a PostgreSQL server or over an SQLite file; null
/// where there is nothing to start ahead: the connection is not open, its
/// database lives only in that connection's memory, or it reads a file
/// without locks.
std::unique_ptr<StartedStatement> startStatement(const QSqlDatabase& db, const QString& text,
                                                 const std::vector<std::pair<QString, QVariant>>& parameters);

} // namespace plataora::db
