// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/cancel.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace plataora::db {

namespace {

using Clock = std::chrono::steady_clock;
/// Virtual machine steps between two looks at the flag: well under a
/// millisecond of work, so that a cancel stops the statement at once and the
/// looks cost nothing noticeable.
constexpr int kStepsBetweenLooks = 10000;

int stopIfAsked(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; }

/// How often a wait for a lock looks at the flag and tries the lock again:
/// a cancel ends the wait at once, and the looks cost nothing noticeable.
constexpr auto kLockRetry = std::chrono::milliseconds(10);

/// SQLite's busy handler: non-zero to try the lock again.
int waitForLock(void* state, int count)
{
    auto& wait = *static_cast<CancelCheck::LockWait*>(state);
    const Clock::time_point now = Clock::now();
    if (count == 0)
        wait.since = now;
    if (wait.flag && wait.flag->load())
        return 0;
    const auto left = wait.since + std::chrono::milliseconds(wait.limitMs) - now;
    if (left <= Clock::duration::zero())
        return 0;
    std::this_thread::sleep_for(std::min<Clock::duration>(left, kLockRetry));
    return 1;
}

/// The lock wait the connection was opened with.
int lockWaitOf(const QSqlDatabase& db)
{
    constexpr QLatin1StringView kOption("QSQLITE_BUSY_TIMEOUT=");
    const QStringList options = db.connectOptions().split(QLatin1Char(';'));
    for (const QString& option : options) {
        const QString trimmed = option.trimmed();
        if (trimmed.startsWith(kOption))
            return trimmed.mid(kOption.size()).toInt();
    }
    return 5000; // the driver's own
}

} // namespace

sqlite3* sqliteHandleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3* const*>(handle.data())
        : nullptr;
}

CancelCheck::CancelCheck(const QSqlDatabase& db, const std::atomic<bool>* flag)
    : connection_(sqliteHandleOf(db)), lockWait_{flag, 0, {}}
{
    if (!connection_)
        return;
    lockWait_.limitMs = lockWaitOf(db);
    // Non-zero from the handler interrupts the statement, as sqlite3_interrupt
    // would; unlike it, the flag is also seen by a statement not yet at its first step.
    if (flag)
        sqlite3_progress_handler(connection_, kStepsBetweenLooks, &stopIfAsked,
                                 const_cast<std::atomic<bool>*>(flag));
    // SQLite's own wait for a lock sleeps through a cancel: the planner
    // would wait out the whole lock wait after clicking it.
    sqlite3_busy_handler(connection_, &waitForLock, &lockWait_);
}

CancelCheck::~CancelCheck()
{
    if (!connection_)
        return;
    sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
    sqlite3_busy_timeout(connection_, lockWait_.limitMs);
}

CancelToken::CancelToken() : state_(std::make_shared<State>()) { }

void CancelToken::cancel() const
{
    std::vector<std::function<void()>> observers;
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->flag.exchange(true))
            return;
        observers.swap(state_->observers);
    }
    for (const auto& observer : observers)
        observer();
}

void CancelToken::onCancel(std::function<void()> observer) const
{
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->flag.load()) {
            state_->observers.push_back(std::move(observer));
            return;
        }
    }
    observer();
}

CancelToken CancelToken::child() const
{
    CancelToken made;
    // The parent holds the child's state only as long as it is wanted.
    onCancel([weak = std::weak_ptr<State>(made.state_)] {
        if (const auto state = weak.lock()) {
            CancelToken child;
            child.state_ = state;
            child.cancel();
        }
    });
    return made;
}

void Completion::finishLocked()
{
    done = true;
    changed.notify_all();
    if (wakeUp_)
        wakeUp_();
}

bool Completion::waitFor(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [this] { return done; });
}

void Completion::waitUntilDone()
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return done; });
}

} // namespace plataora::db
