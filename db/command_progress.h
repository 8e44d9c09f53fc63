// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSqlDatabase>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QEventLoop;
struct sqlite3;

namespace plataora::db {

/// One command's cancel: set on the window thread by the progress window's
/// Cancel, read by the engine's threads (SQLite between the steps of a
/// statement, the reader of a tables folder between its rows). Copies share it,
/// so a statement's thread keeps it alive as long as it needs it.
class CancelToken {
public:
    void cancel() const { flag_->store(true); }
    bool cancelled() const { return flag_->load(); }
    /// What SQLite's progress handler reads.
    const std::atomic<bool>* flag() const { return flag_.get(); }

private:
    std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

/// The SQLite connection's own handle; nullptr on any other engine. On the
/// connection's thread.
sqlite3* sqliteHandleOf(const QSqlDatabase& db);

/// While it lives, SQLite looks at the flag now and then during a statement
/// on this connection (its progress handler, whose refusal interrupts the
/// statement with "interrupted"), and a wait for a lock that another program
/// holds ends as soon as the flag is set, or once the connection's lock wait
/// (QSQLITE_BUSY_TIMEOUT) has passed (its busy handler). A null flag is never
/// set. Does nothing on any other engine. On the connection's own thread.
class CancelCheck {
public:
    CancelCheck(const QSqlDatabase& db, const std::atomic<bool>* flag);
    ~CancelCheck();
    CancelCheck(const CancelCheck&) = delete;
    CancelCheck& operator=(const CancelCheck&) = delete;

    /// What SQLite's busy handler looks at.
    struct LockWait {
        const std::atomic<bool>* flag;
        int limitMs;
        std::chrono::steady_clock::time_point since;
    };

private:
    sqlite3* connection_;
    LockWait lockWait_;
};

/// Work handed to another thread, and the window thread waiting for it: the
/// worker marks it done under `mutex`, which wakes a waiting event loop too.
struct Completion {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;

    /// With `mutex` held: the work is done.
    void finishLocked();
    /// Blocks (no event loop) until it is done or `limit` has passed; whether it is done.
    bool waitFor(std::chrono::milliseconds limit);

private:
    friend class CommandProgress;
    QEventLoop* waiter_ = nullptr;
};

/// What the window shows once one of its commands has run for about a second:
/// a modal progress window with a Cancel button. Window thread only.
class ProgressUi {
public:
    virtual ~ProgressUi() = default;
    /// Shows the progress window; its Cancel calls `cancel`.
    virtual void show(std::function<void()> cancel) = 0;
    /// The command has ended: the progress window goes.
    virtual void finished() = 0;
};

/// The progress of the window's commands (refresh, export), owned by the
/// window. A command runs in the scope of one Command; each piece of engine
/// work in it runs on another thread while the window thread waits in a local
/// event loop, which answers the progress window (shown after about a second)
/// and never runs engine code. Cancel there cancels the command's token.
/// Window thread only.
class CommandProgress {
public:
    /// Where progress is shown; nullptr: nowhere (nothing is then cancelled).
    void setUi(ProgressUi* ui) { ui_ = ui; }
    ProgressUi* ui() const { return ui_; }

    class Command {
    public:
        explicit Command(CommandProgress& progress);
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        CommandProgress& progress_;
    };

    /// The running command's token; outside a command, one nothing cancels.
    CancelToken token() const { return depth_ > 0 ? token_ : CancelToken(); }
    /// A command runs: no other may start until it has ended.
    bool running() const { return depth_ > 0; }

    enum class WaitEnd { Done, GaveUp };
    /// Waits until the work is done. Once the command is cancelled (now or
    /// before), `askToCancel` is called once; where `giveUpAfter` is given, the
    /// wait ends that long after it without the work (GaveUp). Where
    /// `unansweredAfter` is given too, the command is cancelled once the work
    /// has run that long, as if its Cancel had been clicked.
    WaitEnd wait(Completion& work, const std::function<void()>& askToCancel = {},
                 std::optional<std::chrono::milliseconds> giveUpAfter = std::nullopt,
                 std::optional<std::chrono::milliseconds> unansweredAfter = std::nullopt);

private:
    void showProgress();

    ProgressUi* ui_ = nullptr;
    int depth_ = 0;
    std::chrono::steady_clock::time_point started_;
    CancelToken token_;
    bool shown_ = false;
    /// The loop of the wait under way, which Cancel wakes.
    QEventLoop* waiting_ = nullptr;
};

} // namespace plataora::db
