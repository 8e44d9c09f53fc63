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

} // namespace

sqlite3* sqliteHandleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3* const*>(handle.data())
        : nullptr;
}

void installCancelCheck(const QSqlDatabase& db, const std::atomic<bool>* flag)
{
    sqlite3* const connection = sqliteHandleOf(db);
    if (!connection)
        return;
    // Non-zero from the handler interrupts the statement, as sqlite3_interrupt
    // would; unlike it, the flag is also seen by a statement not yet at its first step.
    if (flag)
        sqlite3_progress_handler(connection, kStepsBetweenLooks, &stopIfAsked,
                                 const_cast<std::atomic<bool>*>(flag));
    else
        sqlite3_progress_handler(connection, 0, nullptr, nullptr);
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
                                               std::optional<std::chrono::milliseconds> giveUpAfter)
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
    for (;;) {
        {
            const std::lock_guard lock(work.mutex);
            if (work.done)
                return WaitEnd::Done;
        }
        const Clock::time_point now = Clock::now();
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
