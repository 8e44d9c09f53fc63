// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The window's commands (refresh, export) and their waits for the database.
// The window thread resolves the database a command reads when the command
// starts, hands each statement to the database worker by value, and waits for
// its reply in a local event loop, which answers the progress window and never
// runs engine code.

#include "data/dataset.h"
#include "db/database.h"

#include <QDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEventLoop;

namespace plataora::app {

/// What shows a command's progress once it has run for about a second: the
/// window's modal progress window with its Cancel button, or a line on the
/// terminal. Window thread only.
class ProgressUi {
public:
    virtual ~ProgressUi() = default;
    /// Shows the progress; `cancel` is what its Cancel calls.
    virtual void show(std::function<void()> cancel) = 0;
    /// The command has ended: the progress goes.
    virtual void finished() = 0;
};

/// The progress of the window's commands, owned by the window: the command
/// under way, its cancel token, and when its progress shows. Window thread only.
class CommandProgress {
public:
    /// Where progress is shown; nullptr: nowhere (nothing is then cancelled).
    void setUi(ProgressUi* ui) { ui_ = ui; }
    ProgressUi* ui() const { return ui_; }

    /// The running command's token; outside a command, one nothing cancels.
    db::CancelToken token() const { return depth_ > 0 ? token_ : db::CancelToken(); }
    /// A command runs: no other may start until it has ended.
    bool running() const { return depth_ > 0; }

    enum class WaitEnd { Done, GaveUp };
    /// Waits in a local event loop until the reply is done. Until the
    /// progress shows, about a second into the command, the window's own
    /// input waits too. Once the command is cancelled, the wait ends after the
    /// reply's cancelGrace() without it (GaveUp); a command whose work has run
    /// far longer than any reading of the reports takes is cancelled for the
    /// planner, who may have gone.
    WaitEnd waitFor(db::Reply& reply);

private:
    friend class Command;
    void showProgress();

    ProgressUi* ui_ = nullptr;
    int depth_ = 0;
    std::chrono::steady_clock::time_point started_;
    db::CancelToken token_;
    bool shown_ = false;
    /// The loop of the wait under way, which Cancel wakes.
    QEventLoop* waiting_ = nullptr;
};

/// The database the working folder's settings name now, read on this thread
/// (see connectionSettingFor); where they cannot be read, why, which the
/// database raises where it has to open the connection.
db::DatabaseSource databaseSourceFor(const QDir& workingFolder);

/// One command of the window, in scope while it runs: the database it reads,
/// resolved by the caller on this thread when it starts and handed by value
/// with each request, its token, and the waits for the database worker's
/// replies. Window thread only.
class Command {
public:
    Command(CommandProgress& progress, db::DatabaseWorker& database, db::DatabaseSource source);
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const db::DatabaseSource& source() const { return source_; }
    db::CancelToken token() const { return progress_.token(); }

    /// Runs the request on the database worker and waits for its result.
    db::StatementResult runAndWait(db::Request request);
    /// Runs the dataset's query and waits for its result, which the dataset
    /// then shows; one started ahead for the same text and values is taken
    /// instead. An open dataset stays as it is.
    void openAndWait(data::Dataset& dataset);
    /// A new refresh: the database the settings name now (see
    /// DefaultDatabase::reopenIfReplaced); waits until the worker has looked.
    void reopenIfReplacedAndWait();

    /// What startAhead() started, for as long as openAndWait() may take it:
    /// when it goes, a statement not taken is stopped.
    class Ahead {
    public:
        Ahead(Command& command, db::StartedAhead* started) : command_(&command), started_(started) { }
        ~Ahead();
        Ahead(Ahead&& other) noexcept;
        Ahead(const Ahead&) = delete;
        Ahead& operator=(const Ahead&) = delete;
        Ahead& operator=(Ahead&&) = delete;

    private:
        Command* command_;
        db::StartedAhead* started_;
    };
    /// Starts the dataset's query on its own thread and connection, ahead of
    /// openAndWait(). Nothing changes until then: an open dataset keeps its rows.
    [[nodiscard]] Ahead startAhead(const data::Dataset& dataset);

    /// Waits for the reply (see CommandProgress::waitFor) and gives its result;
    /// one given up on raises why.
    db::StatementResult waitFor(db::Reply& reply);

private:

    CommandProgress& progress_;
    db::DatabaseWorker& database_;
    db::DatabaseSource source_;
    std::vector<std::unique_ptr<db::StartedAhead>> ahead_;
};

} // namespace plataora::app
