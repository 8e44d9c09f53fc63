// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/error.h"
#include "db/cancel.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace plataora::db {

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
/// The engine's message is raised unchanged as an Error of kind Database; a
/// cancelled token stops an SQLite statement between its steps, and one
/// cancelled before it began, with an Error of kind Cancelled ("interrupted").
/// Database thread only.
StatementResult runHere(QSqlDatabase& db, const QString& text, const Parameters& parameters,
                        const CancelToken& token);

/// One request's answer, shared by the thread that waits for it (the
/// window's) and the threads that run it: done once it holds the result or
/// the failure. A request starts on the database thread; a statement on a
/// connection of its own (every statement on a server, one started ahead)
/// goes on from there to a statement thread, where the command's token
/// cancels it on the server too (see runOnItsOwnConnection).
class Reply : public Completion {
public:
    /// How long after a cancel the wait for the answer may go on before it
    /// is given up on: a file's statement, and the reading of a folder of
    /// tables, stop at once; a server is given time to answer its cancel.
    std::chrono::milliseconds cancelGrace();
    /// Once done: the result, or the failure raised (an Error).
    StatementResult take();
    /// Once done: a statement asked to start ahead was not (its connection
    /// runs it only on the database thread); nothing was read.
    bool notStarted();
    /// A wait given up on after a cancel: the error that says so. Where the
    /// work was still on the database thread, the caller moves on to a new one.
    bool stuckOnDatabaseThread();
    [[noreturn]] void raiseGivenUp();

    // Set by the threads that run it, under `mutex`.
    void finishLocked(StatementResult result);
    void finishLocked(std::exception_ptr failure);
    void finishNotStartedLocked();
    bool onStatementThread = false;
    bool onServer = false;
    /// The server statement's connection could not be opened (the server is
    /// gone or refuses connections): the connection it was cloned from is
    /// stale too.
    bool couldNotConnect = false;

    struct ServerCancel; // what it takes to cancel it on a server
    std::shared_ptr<ServerCancel> serverCancel;

private:
    std::optional<StatementResult> result_;
    std::exception_ptr failure_;
    bool notStarted_ = false;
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

/// Runs the statement on a statement thread, over a clone of the named
/// connection (whose thread keeps it open meanwhile), and answers `reply`.
/// The token stops it: SQLite between its steps, a server by cancel request
/// and, from the third second on, by `pg_cancel_backend` as a last resort.
/// `afterConnectionFailed` runs on the statement thread where its connection
/// could not be opened, before the reply is answered.
void runOnItsOwnConnection(std::shared_ptr<Reply> reply, const QString& connectionName, bool onServer,
                           QString text, Parameters parameters, CancelToken token,
                           std::function<void()> afterConnectionFailed);

} // namespace plataora::db
