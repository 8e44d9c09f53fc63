// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "db/cancel.h"
#include "db/default_database.h"
#include "db/statement_runner.h"

#include <QString>

#include <memory>
#include <optional>

namespace plataora::db {

class KeptThreads;

/// A statement for the database, with everything it needs, by value: the
/// database as the caller resolved it on its own thread, the query's name
/// (which its messages begin with), its text and its bound values.
struct Request {
    DatabaseSource source;
    QString name;
    QString text;
    Parameters parameters;
};

/// A statement started ahead of the moment its result is wanted (see
/// DatabaseWorker::startAhead). One that goes without being taken is stopped:
/// its token is cancelled, and the caller waits a moment for it to end, so
/// that nothing of it is left running.
class StartedAhead {
public:
    StartedAhead(std::shared_ptr<Reply> reply, CancelToken token, QString text, Parameters parameters);
    ~StartedAhead();
    StartedAhead(const StartedAhead&) = delete;
    StartedAhead& operator=(const StartedAhead&) = delete;

    /// Whether it runs this text with these parameters.
    bool isFor(const QString& text, const Parameters& parameters) const;
    /// Its reply, for the caller to wait for; once only.
    std::shared_ptr<Reply> take() { return std::move(reply_); }

private:
    std::shared_ptr<Reply> reply_;
    CancelToken token_;
    QString text_;
    Parameters parameters_;
};

/// The window's one worker for its database. What it works with (the
/// window's connection, opened from the source a request brings) lives on
/// the database thread and is used there only. The window thread hands it a
/// request and gets back at once a Reply, which the thread that runs the
/// request answers with the result or the failure; waiting for it is the
/// caller's (see app::CommandProgress::waitFor). The command's token, which
/// every request carries, is its cancel: the engines observe it.
/// Window thread only.
class DatabaseWorker {
public:
    DatabaseWorker();
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    /// Runs the request on the database thread, opening the connection where
    /// none is open; a server's statement goes on from there to a statement
    /// thread, over a connection of its own (see runOnItsOwnConnection). A
    /// reading that a writer elsewhere disturbed (see
    /// DefaultDatabase::readUndisturbed) is read again there, on a fresh
    /// connection. The engine's message comes back unchanged as an Error of kind Database.
    std::shared_ptr<Reply> run(Request request, CancelToken token);
    /// Starts the request on a statement thread over a connection of its own,
    /// where the engine allows it (see runsOnItsOwnConnection); elsewhere its
    /// reply says notStarted(). It observes a child of `token`.
    std::unique_ptr<StartedAhead> startAhead(Request request, CancelToken token);
    /// A new refresh: see DefaultDatabase::reopenIfReplaced.
    std::shared_ptr<Reply> reopenIfReplaced(DatabaseSource source, CancelToken token);

    /// After a wait for the reply given up on, some seconds after a cancel:
    /// raises the error that says so. Work still on the database thread is
    /// stuck in the system: it is left to end on its own, and the next request
    /// goes to a new database thread with connections of its own.
    [[noreturn]] void giveUp(Reply& reply);

    /// Closes the connection, so that the next request opens it afresh, and
    /// waits, blocking this thread, until the database thread has closed it.
    void resetAndWait();
    /// How long a statement waits for a lock held elsewhere; takes effect
    /// from the next opening.
    void setLockWait(int milliseconds);
    /// Whether SQLite statements look at the cancel token between steps (a
    /// benchmark measures what the looks cost).
    void setCancelChecks(bool on);

private:
    struct OnItsThread;
    std::shared_ptr<OnItsThread> makeOnItsThread() const;
    /// Runs `work` on the database thread, which answers `reply` or hands it
    /// on; a failure answers it.
    template <class Work>
    std::shared_ptr<Reply> post(Work work);

    std::optional<int> lockWaitMs_;
    bool cancelChecks_ = true;
    std::shared_ptr<OnItsThread> onItsThread_;
};

} // namespace plataora::db
