// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/command_progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace plataora::db {

namespace {

using Clock = std::chrono::steady_clock;
/// How long a command runs before its progress window shows.
constexpr auto kQuietTime = std::chrono::seconds(1);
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

void Completion::finishLocked()
{
    done = true;
    changed.notify_all();
    // The loop outlives this call: its waiter takes it away under the mutex
    // before it goes, and an event posted to it dies with it.
    if (waiter_)
        QMetaObject::invokeMethod(waiter_, &QEventLoop::quit, Qt::QueuedConnection);
}

bool Completion::waitFor(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [this] { return done; });
}

CommandProgress::Command::Command(CommandProgress& progress) : progress_(progress)
{
    if (progress_.depth_++ == 0) {
        progress_.started_ = Clock::now();
        progress_.token_ = CancelToken();
        progress_.shown_ = false;
    }
}

CommandProgress::Command::~Command()
{
    if (--progress_.depth_ > 0)
        return;
    if (progress_.ui_)
        progress_.ui_->finished();
    progress_.shown_ = false;
}

void CommandProgress::showProgress()
{
    shown_ = true;
    ui_->show([this] {
        token_.cancel();
        if (waiting_)
            waiting_->quit();
    });
}

CommandProgress::WaitEnd CommandProgress::wait(Completion& work, const std::function<void()>& askToCancel,
                                               std::optional<std::chrono::milliseconds> giveUpAfter,
                                               std::optional<std::chrono::milliseconds> unansweredAfter)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        // No window to answer (a tool without an application): a plain wait.
        std::unique_lock lock(work.mutex);
        work.changed.wait(lock, [&] { return work.done; });
        return WaitEnd::Done;
    }

    QEventLoop loop;
    {
        const std::lock_guard lock(work.mutex);
        if (work.done)
            return WaitEnd::Done;
        work.waiter_ = &loop;
    }
    QEventLoop* const outer = std::exchange(waiting_, &loop);
    const auto detach = qScopeGuard([&] {
        const std::lock_guard lock(work.mutex);
        work.waiter_ = nullptr;
        waiting_ = outer;
    });
    QTimer alarm;
    alarm.setSingleShot(true);
    QObject::connect(&alarm, &QTimer::timeout, &loop, &QEventLoop::quit);

    std::optional<Clock::time_point> cancelledAt;
    std::optional<Clock::time_point> unansweredAt;
    if (unansweredAfter && giveUpAfter && depth_ > 0)
        unansweredAt = Clock::now() + *unansweredAfter;
    for (;;) {
        {
            const std::lock_guard lock(work.mutex);
            if (work.done)
                return WaitEnd::Done;
        }
        const Clock::time_point now = Clock::now();
        if (unansweredAt && now >= *unansweredAt)
            token_.cancel();
        if (!cancelledAt && depth_ > 0 && token_.cancelled()) {
            cancelledAt = now;
            if (askToCancel)
                askToCancel();
        }
        if (cancelledAt && giveUpAfter && now - *cancelledAt >= *giveUpAfter)
            return WaitEnd::GaveUp;
        const bool showLater = depth_ > 0 && ui_ && !shown_;
        if (showLater && now - started_ >= kQuietTime) {
            showProgress();
            continue; // a Cancel may have come meanwhile
        }
        std::optional<Clock::time_point> next;
        if (showLater)
            next = started_ + kQuietTime;
        if (cancelledAt && giveUpAfter)
            next = std::min(next.value_or(Clock::time_point::max()), *cancelledAt + *giveUpAfter);
        else if (unansweredAt)
            next = std::min(next.value_or(Clock::time_point::max()), *unansweredAt);
        if (next)
            alarm.start(std::max<int>(
                1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*next - now).count())));
        else
            alarm.stop();
        // Until the modal progress window is up, the window's own buttons wait:
        // a click meanwhile would start another command inside this one.
        loop.exec(shown_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace plataora::db
