// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "db/command_progress.h"
#include "db/default_database.h"
#include "db/statement_runner.h"

#include <QDir>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace plataora::db {

/// The window's way to its database. The connection the setting names (an
/// SQLite file, a server, or the in-memory copy of a folder of tables) is
/// opened, read and closed on the database thread only; the window thread
/// hands it work and waits for it in the event loop of the command's progress
/// (see CommandProgress). Window thread only.
class Database {
public:
    /// `readConnectionSetting` is called on the database thread.
    Database(QDir workingDirectory, DefaultDatabase::SettingReader readConnectionSetting);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// The progress of the window's commands, which serves the waits and whose
    /// Cancel stops the work; nullptr: waits without progress, never cancelled.
    void setProgress(CommandProgress* progress) { progress_ = progress; }

    /// A statement's whole result, and whether it can be trusted (see
    /// DefaultDatabase::readUndisturbed: false where it must be read again).
    struct Reading {
        StatementResult result;
        bool undisturbed = true;
    };

    /// Runs the statement on the database thread (a server's on a statement
    /// thread; see StartedStatement), opening the connection where needed. The
    /// engine's message is raised unchanged as an Error of kind Database.
    Reading read(const QString& text, const Parameters& parameters);
    /// Starts the statement on a connection of its own where the engine allows
    /// it (see runsOnItsOwnConnection); null elsewhere.
    std::unique_ptr<StartedStatement> start(const QString& text, const Parameters& parameters);
    /// The result of a statement start() started.
    Reading take(std::unique_ptr<StartedStatement> started);

    /// See DefaultDatabase.
    void reopenIfReplaced();
    void reset();
    void setLockWait(int milliseconds);
    /// Whether SQLite statements look at the cancel token between steps (a
    /// benchmark measures what the looks cost).
    void setCancelChecks(bool on);

private:
    struct OnItsThread;
    std::shared_ptr<OnItsThread> makeOnItsThread() const;
    CommandProgress& progress();
    /// Runs the work on the database thread and waits for it. Work that has
    /// not ended a while after the command's Cancel is stuck in the system: it
    /// is given up on, and left to end on its own, and the next work goes to
    /// a new database thread with connections of its own.
    template <class Work>
    auto onDatabaseThread(Work work) -> decltype(work());
    /// After a server statement whose connection failed: the window's own
    /// connection is closed too, so that the next command opens it again and
    /// says what it tried.
    void forgetConnection();
    /// Where start() could not open the database for this command: its failure.
    void rethrowFailedStart(const CancelToken& token) const;

    QDir workingDirectory_;
    DefaultDatabase::SettingReader readConnectionSetting_;
    std::optional<int> lockWaitMs_;
    bool cancelChecks_ = true;
    std::shared_ptr<OnItsThread> onItsThread_;
    CommandProgress* progress_ = nullptr;
    CommandProgress ownProgress_;
    /// The opening that start() tried within a command and that failed: the
    /// command's next statement says so at once rather than wait for it again
    /// (a lock held elsewhere, a server that does not answer).
    struct FailedStart {
        CancelToken token;
        std::exception_ptr failure;
    };
    std::optional<FailedStart> failedStart_;
};

} // namespace plataora::db
