// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/database.h"

#include "common/error.h"
#include "db/kept_threads.h"

#include <chrono>
#include <exception>
#include <optional>

namespace plataora::db {

/// What lives on the database thread and is used there only.
struct Database::OnItsThread {
    OnItsThread(QDir workingDirectory, DefaultDatabase::SettingReader readSetting)
        : database(std::move(workingDirectory), std::move(readSetting))
    { }
    DefaultDatabase database;
    bool cancelChecks = true;
};

namespace {

/// A piece of work for the database thread, and what it gives back.
template <class T>
struct Job : Completion {
    std::optional<T> value;
    std::exception_ptr failure;
};

/// A result for work that gives none.
struct Nothing { };

} // namespace

Database::Database(QDir workingDirectory, DefaultDatabase::SettingReader readConnectionSetting)
    : workingDirectory_(std::move(workingDirectory)), readConnectionSetting_(std::move(readConnectionSetting)),
      onItsThread_(makeOnItsThread())
{ }

std::shared_ptr<Database::OnItsThread> Database::makeOnItsThread() const
{
    auto made = std::make_shared<OnItsThread>(workingDirectory_, readConnectionSetting_);
    if (lockWaitMs_)
        made->database.setLockWait(*lockWaitMs_);
    made->cancelChecks = cancelChecks_;
    return made;
}

Database::~Database()
{
    // Its connections close on the thread that opened them; what is left of it
    // goes there too.
    auto job = std::make_shared<Job<Nothing>>();
    try {
        KeptThreads::databaseThread().post([job, onItsThread = std::move(onItsThread_)]() mutable {
            onItsThread.reset();
            const std::lock_guard lock(job->mutex);
            job->finishLocked();
        });
    } catch (const DatabaseError&) {
        return; // no thread ever ran: nothing was opened
    }
    // A closing window waits for that a moment only: the thread may still be
    // busy with work the window gave up on, and the job closes them when it
    // comes to it, or the program's end does.
    using namespace std::chrono_literals;
    job->waitFor(1s);
}

CommandProgress& Database::progress() { return progress_ ? *progress_ : ownProgress_; }

template <class Work>
auto Database::onDatabaseThread(Work work) -> decltype(work())
{
    using T = decltype(work());
    auto job = std::make_shared<Job<T>>();
    KeptThreads::databaseThread().post([job, held = std::optional<Work>(std::move(work))]() mutable {
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            value.emplace((*held)());
        } catch (...) {
            failure = std::current_exception();
        }
        held.reset(); // what it holds goes on this thread
        const std::lock_guard lock(job->mutex);
        job->value = std::move(value);
        job->failure = std::move(failure);
        job->finishLocked();
    });
    // A statement stops at once on Cancel, and a folder's reading between
    // two rows: work that has not ended by then is stuck in the system. So
    // is work that runs far longer than any reading of the reports takes,
    // which is cancelled for the planner, who may have gone.
    using namespace std::chrono_literals;
    constexpr auto kCancelGrace = 3s;
    constexpr auto kUnanswered = 10min;
    KeptThreads& thread = KeptThreads::databaseThread();
    if (progress().wait(*job, {}, kCancelGrace, kUnanswered) == CommandProgress::WaitEnd::GaveUp) {
        KeptThreads::replaceDatabaseThread(thread);
        // The stuck work keeps what it holds, and lets go of it on its own
        // thread, where its connections were opened, once it ends.
        onItsThread_ = makeOnItsThread();
        throw DatabaseError(readNotFinished());
    }
    if (job->failure)
        std::rethrow_exception(job->failure);
    return std::move(*job->value);
}

Database::Reading Database::read(const QString& text, const Parameters& parameters)
{
    struct Here {
        std::optional<Reading> reading;
        QString serverConnection; // a server's statement runs on a connection of its own
    };
    const CancelToken token = progress().token();
    rethrowFailedStart(token);
    Here here = onDatabaseThread([onItsThread = onItsThread_, token, text, parameters] {
        QSqlDatabase db = onItsThread->database.connection(token);
        Here out;
        if (onItsThread->database.opened().engine == ConnectionSettings::Engine::PostgreSQL) {
            out.serverConnection = db.connectionName();
            return out;
        }
        // Here, not where the summary starts on a connection of its own: the
        // check's scan then runs beside the summary's, not before it.
        onItsThread->database.checkNumbers(db, token);
        Reading reading;
        reading.result = runHere(db, text, parameters, onItsThread->cancelChecks ? token : CancelToken());
        reading.undisturbed = onItsThread->database.readUndisturbed();
        out.reading = std::move(reading);
        return out;
    });
    if (here.reading)
        return std::move(*here.reading);
    return take(startStatement(here.serverConnection, true, text, parameters));
}

std::unique_ptr<StartedStatement> Database::start(const QString& text, const Parameters& parameters)
{
    const CancelToken token = progress().token();
    rethrowFailedStart(token);
    std::pair<QString, bool> started;
    try {
        started = onDatabaseThread([onItsThread = onItsThread_, token] {
            QSqlDatabase db = onItsThread->database.connection(token);
            const OpenedDatabase& opened = onItsThread->database.opened();
            return runsOnItsOwnConnection(opened)
                ? std::pair(db.connectionName(), opened.engine == ConnectionSettings::Engine::PostgreSQL)
                : std::pair(QString(), false);
        });
    } catch (...) {
        if (progress().running())
            failedStart_ = FailedStart{token, std::current_exception()};
        throw;
    }
    const auto& [name, onServer] = started;
    if (name.isEmpty())
        return nullptr;
    return startStatement(name, onServer, text, parameters);
}

Database::Reading Database::take(std::unique_ptr<StartedStatement> started)
{
    Reading reading;
    try {
        reading.result = started->wait(progress());
    } catch (const DatabaseError&) {
        if (started->couldNotConnect())
            forgetConnection();
        throw;
    }
    reading.undisturbed = onDatabaseThread([onItsThread = onItsThread_] {
        return onItsThread->database.readUndisturbed();
    });
    return reading;
}

void Database::rethrowFailedStart(const CancelToken& token) const
{
    if (failedStart_ && failedStart_->token.flag() == token.flag())
        std::rethrow_exception(failedStart_->failure);
}

void Database::forgetConnection()
{
    onDatabaseThread([onItsThread = onItsThread_] {
        onItsThread->database.reset();
        return Nothing{};
    });
}

void Database::reopenIfReplaced()
{
    onDatabaseThread([onItsThread = onItsThread_] {
        onItsThread->database.reopenIfReplaced();
        return Nothing{};
    });
}

void Database::reset()
{
    onDatabaseThread([onItsThread = onItsThread_] {
        onItsThread->database.reset();
        return Nothing{};
    });
}

void Database::setLockWait(int milliseconds)
{
    lockWaitMs_ = milliseconds;
    onDatabaseThread([onItsThread = onItsThread_, milliseconds] {
        onItsThread->database.setLockWait(milliseconds);
        return Nothing{};
    });
}

void Database::setCancelChecks(bool on)
{
    cancelChecks_ = on;
    onDatabaseThread([onItsThread = onItsThread_, on] {
        onItsThread->cancelChecks = on;
        return Nothing{};
    });
}

} // namespace plataora::db
