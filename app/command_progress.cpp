// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_progress.h"

#include "app/reports.h"
#include "common/error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace plataora::app {

namespace {

using Clock = std::chrono::steady_clock;
/// How long a command runs before its progress shows.
constexpr auto kQuietTime = std::chrono::seconds(1);
/// Far longer than any reading of the reports takes.
constexpr auto kUnanswered = std::chrono::minutes(10);

} // namespace

void CommandProgress::showProgress()
{
    shown_ = true;
    ui_->show([this] {
        token_.cancel();
        if (waiting_)
            waiting_->quit();
    });
}

CommandProgress::WaitEnd CommandProgress::waitFor(db::Reply& reply)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        // No window to answer (a tool without an application): a plain wait.
        reply.waitUntilDone();
        return WaitEnd::Done;
    }

    QEventLoop loop;
    {
        const std::lock_guard lock(reply.mutex);
        if (reply.done)
            return WaitEnd::Done;
        // The loop outlives the reply's call: it is taken away under the
        // mutex before it goes, and an event posted to it dies with it.
        reply.setWakeUpLocked([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    }
    QEventLoop* const outer = std::exchange(waiting_, &loop);
    const auto detach = qScopeGuard([&] {
        const std::lock_guard lock(reply.mutex);
        reply.setWakeUpLocked({});
        waiting_ = outer;
    });
    QTimer alarm;
    alarm.setSingleShot(true);
    QObject::connect(&alarm, &QTimer::timeout, &loop, &QEventLoop::quit);

    std::optional<Clock::time_point> cancelledAt;
    std::optional<Clock::time_point> unansweredAt;
    if (depth_ > 0)
        unansweredAt = Clock::now() + kUnanswered;
    for (;;) {
        {
            const std::lock_guard lock(reply.mutex);
            if (reply.done)
                return WaitEnd::Done;
        }
        const Clock::time_point now = Clock::now();
        if (unansweredAt && now >= *unansweredAt)
            token_.cancel();
        if (!cancelledAt && depth_ > 0 && token_.cancelled())
            cancelledAt = now;
        const auto giveUpAt = [&] { return *cancelledAt + reply.cancelGrace(); };
        if (cancelledAt && now >= giveUpAt())
            return WaitEnd::GaveUp;
        const bool showLater = depth_ > 0 && ui_ && !shown_;
        if (showLater && now - started_ >= kQuietTime) {
            showProgress();
            continue; // a Cancel may have come meanwhile
        }
        std::optional<Clock::time_point> next;
        if (showLater)
            next = started_ + kQuietTime;
        if (cancelledAt)
            next = std::min(next.value_or(Clock::time_point::max()), giveUpAt());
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

db::DatabaseSource databaseSourceFor(const QDir& workingFolder)
{
    db::DatabaseSource source{workingFolder, {}, {}};
    try {
        source.setting = connectionSettingFor(workingFolder);
    } catch (const Error&) {
        source.unreadable = std::current_exception();
    }
    return source;
}

Command::Command(CommandProgress& progress, db::DatabaseWorker& database, db::DatabaseSource source)
    : progress_(progress), database_(database), source_(std::move(source))
{
    if (progress_.depth_++ == 0) {
        progress_.started_ = Clock::now();
        progress_.token_ = db::CancelToken();
        progress_.shown_ = false;
    }
}

Command::~Command()
{
    ahead_.clear(); // stopped before the command ends
    if (--progress_.depth_ > 0)
        return;
    if (progress_.ui_)
        progress_.ui_->finished();
    progress_.shown_ = false;
}

db::StatementResult Command::waitFor(db::Reply& reply)
{
    if (progress_.waitFor(reply) == CommandProgress::WaitEnd::GaveUp)
        database_.giveUp(reply);
    return reply.take();
}

db::StatementResult Command::runAndWait(db::Request request)
{
    return waitFor(*database_.run(std::move(request), token()));
}

void Command::openAndWait(data::Dataset& dataset)
{
    if (dataset.isOpen())
        return;
    const db::Request request = dataset.request(source_);
    for (auto& started : ahead_) {
        if (!started->isFor(request.text, request.parameters))
            continue;
        const std::shared_ptr<db::Reply> reply = started->take();
        db::StatementResult result = waitFor(*reply);
        if (!reply->notStarted()) {
            dataset.open(std::move(result));
            return;
        }
        break;
    }
    dataset.open(runAndWait(request));
}

void Command::reopenIfReplacedAndWait() { waitFor(*database_.reopenIfReplaced(source_, token())); }

Command::Ahead Command::startAhead(const data::Dataset& dataset)
{
    ahead_.push_back(database_.startAhead(dataset.request(source_), token()));
    return Ahead(*this, ahead_.back().get());
}

Command::Ahead::Ahead(Ahead&& other) noexcept
    : command_(std::exchange(other.command_, nullptr)), started_(std::exchange(other.started_, nullptr))
{ }

Command::Ahead::~Ahead()
{
    if (!command_)
        return;
    auto& ahead = command_->ahead_;
    ahead.erase(std::remove_if(ahead.begin(), ahead.end(), [this](const auto& s) { return s.get() == started_; }),
                ahead.end());
}

} // namespace plataora::app
