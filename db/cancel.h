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
#include <vector>

struct sqlite3;

namespace plataora::db {

/// One command's cancel, the only one: set on the window thread (the
/// progress window's Cancel), observed by the engines on their threads. SQLite
/// reads its flag between the steps of a statement, the reader of a tables
/// folder between its rows; a server statement's cancellers are started by it
/// (onCancel). Copies share it, so a statement's thread keeps it alive as long
/// as it needs it.
class CancelToken {
public:
    CancelToken();
    /// Sets the flag and calls what was registered with onCancel, once, on this thread.
    void cancel() const;
    bool cancelled() const { return state_->flag.load(); }
    /// What SQLite's progress handler reads.
    const std::atomic<bool>* flag() const { return &state_->flag; }
    /// Calls `observer` when the token is cancelled (at once where it is
    /// already), on the thread that cancels it. It must return at once.
    void onCancel(std::function<void()> observer) const;
    /// A token of its own, cancelled with this one (or alone): what a
    /// statement started ahead observes, so that it can be stopped when it is
    /// no longer wanted without cancelling the command.
    CancelToken child() const;
    bool operator==(const CancelToken& other) const { return state_ == other.state_; }

private:
    struct State {
        std::atomic<bool> flag{false};
        std::mutex mutex;
        std::vector<std::function<void()>> observers;
    };
    std::shared_ptr<State> state_;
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

/// Work handed to another thread, and the thread waiting for it: the worker
/// marks it done under `mutex`, which wakes a blocking wait, and calls the
/// waiter's wake-up where one waits in an event loop.
struct Completion {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;

    /// With `mutex` held: the work is done.
    void finishLocked();
    /// Blocks (no event loop) until it is done or `limit` has passed; whether it is done.
    bool waitFor(std::chrono::milliseconds limit);
    /// Blocks (no event loop) until it is done.
    void waitUntilDone();
    /// With `mutex` held: what finishLocked() calls as well, for a waiter that
    /// does not block on `changed` (an event loop); empty: nothing.
    void setWakeUpLocked(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }

private:
    std::function<void()> wakeUp_;
};

} // namespace plataora::db
