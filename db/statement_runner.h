// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/error.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace plataora::db {

class CancelToken;
class CommandProgress;
struct OpenedDatabase;

/// Values bound to a statement's named placeholders (":nume").
using Parameters = std::vector<std::pair<QString, QVariant>>;

/// A query's whole result: its column names and its cells, row after row.
struct StatementResult {
    QStringList names;
    std::vector<QVariant> cells; // row-major
    int rows = 0;
};

/// Runs a query over a connection of this thread and reads its whole result.
/// The engine's message is raised unchanged as a DatabaseError; a cancelled
/// token stops an SQLite statement between its steps ("interrupted"), and one
/// cancelled before it began. Database thread only.
StatementResult runHere(QSqlDatabase& db, const QString& text, const Parameters& parameters,
                        const CancelToken& token);

/// What the window thread and a statement's thread share.
struct StatementState;

/// A statement running on a statement thread over a connection of its own,
/// opened like the given one (a clone made on that thread). On a server every
/// statement runs so, and Cancel cancels it on the server; an SQLite statement
/// runs so when it is started ahead of the moment its result is wanted, so
/// that the engine works on it while the window does something else (the other
/// report's statement, say). One that is never waited for is cancelled (on a
/// server) or interrupted (SQLite) when it goes.
class StartedStatement {
public:
    StartedStatement(std::shared_ptr<StatementState> state, QString text, Parameters parameters);
    ~StartedStatement();
    StartedStatement(const StartedStatement&) = delete;
    StartedStatement& operator=(const StartedStatement&) = delete;

    /// Whether it runs this text with these parameters.
    bool isFor(const QString& text, const Parameters& parameters) const;

    /// Waits for its result in the progress window's event loop; the command's
    /// Cancel cancels it, and a server that has not stopped it five seconds
    /// later is given up on. Once only.
    StatementResult wait(CommandProgress& progress);
    /// After wait(): its connection could not be opened (the server is gone or
    /// refuses connections), so the connection it was cloned from is stale too.
    bool couldNotConnect() const { return couldNotConnect_; }

private:
    std::shared_ptr<StatementState> state_;
    QString text_;
    Parameters parameters_;
    bool couldNotConnect_ = false;
};

/// Why a command ended without its work: the system has not finished a read
/// of the database (a network share that no longer answers), which is left
/// to end on its own.
Message readNotFinished();

/// Whether a statement over this connection can run on a connection of its
/// own: on a PostgreSQL server, or over an SQLite file; not where the database
/// lives only in that connection's memory, or where a file is read without
/// locks.
bool runsOnItsOwnConnection(const OpenedDatabase& opened);

/// Starts the statement on a statement thread, over a clone of the named
/// connection (the connection's thread keeps it open meanwhile).
std::unique_ptr<StartedStatement> startStatement(const QString& connectionName, bool onServer,
                                                 const QString& text, const Parameters& parameters);

} // namespace plataora::db
