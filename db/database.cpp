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
struct DatabaseWorker::OnItsThread {
    DefaultDatabase database;
    /// The opening that a statement started ahead tried within a command, and
    /// that failed: the command's next statement says so at once rather than
    /// wait for it again (a lock held elsewhere, a server that does not answer).
    struct FailedOpening {
        CancelToken token;
        std::exception_ptr failure;
    };
    std::optional<FailedOpening> failedOpening;

    QSqlDatabase connection(const Request& request, const CancelToken& token)
    {
        if (failedOpening && failedOpening->token == token)
            std::rethrow_exception(failedOpening->failure);
        return database.connection(request.source, token);
    }
};

namespace {

/// Where a statement on a connection of its own could not open it: the
/// window's connection, which it was cloned from, is closed too, so that the
/// next request opens it again and says what it tried. Runs on the statement
/// thread; the closing on the database thread, before the next request.
template <class OnItsThread>
std::function<void()> closeWhenItFailed(const std::shared_ptr<OnItsThread>& onItsThread)
{
    KeptThreads* const thread = &KeptThreads::databaseThread();
    return [thread, weak = std::weak_ptr<OnItsThread>(onItsThread)] {
        try {
            thread->post([weak] {
                if (const auto onItsThread = weak.lock())
                    onItsThread->database.reset();
            });
        } catch (const Error&) {
            // No thread: nothing of it is open.
        }
    };
}

} // namespace

StartedAhead::StartedAhead(std::shared_ptr<Reply> reply, CancelToken token, QString text, Parameters parameters)
    : reply_(std::move(reply)), token_(std::move(token)), text_(std::move(text)), parameters_(std::move(parameters))
{ }

StartedAhead::~StartedAhead()
{
    if (!reply_)
        return;
    // Not taken: it is stopped, and the caller waits a moment for that.
    using namespace std::chrono_literals;
    token_.cancel();
    reply_->waitFor(2s);
}

bool StartedAhead::isFor(const QString& text, const Parameters& parameters) const
{
    return reply_ && text == text_ && parameters == parameters_;
}

DatabaseWorker::DatabaseWorker() : onItsThread_(makeOnItsThread()) { }

std::shared_ptr<DatabaseWorker::OnItsThread> DatabaseWorker::makeOnItsThread() const
{
    auto made = std::make_shared<OnItsThread>();
    if (lockWaitMs_)
        made->database.setLockWait(*lockWaitMs_);
    return made;
}

DatabaseWorker::~DatabaseWorker()
{
    // Its connections close on the thread that opened them; what is left of it
    // goes there too.
    auto done = std::make_shared<Completion>();
    try {
        KeptThreads::databaseThread().post([done, onItsThread = std::move(onItsThread_)]() mutable {
            onItsThread.reset();
            const std::lock_guard lock(done->mutex);
            done->finishLocked();
        });
    } catch (const Error&) {
        return; // no thread ever ran: nothing was opened
    }
    // A closing window waits for that a moment only: the thread may still be
    // busy with work the window gave up on, and the job closes them when it
    // comes to it, or the program's end does.
    using namespace std::chrono_literals;
    done->waitFor(1s);
}

template <class Work>
std::shared_ptr<Reply> DatabaseWorker::post(Work work)
{
    auto reply = std::make_shared<Reply>();
    const auto fail = [](Reply& reply, std::exception_ptr failure) {
        const std::lock_guard lock(reply.mutex);
        reply.finishLocked(std::move(failure));
    };
    try {
        KeptThreads::databaseThread().post(
            [reply, fail, onItsThread = onItsThread_, held = std::optional<Work>(std::move(work))]() mutable {
                try {
                    (*held)(onItsThread, reply);
                } catch (const Error&) {
                    fail(*reply, std::current_exception());
                } catch (const std::exception& e) {
                    fail(*reply, std::make_exception_ptr(Error(ErrorKind::Database, e.what())));
                }
                held.reset(); // what it holds goes on this thread
            });
    } catch (const Error&) {
        fail(*reply, std::current_exception());
    }
    return reply;
}

std::shared_ptr<Reply> DatabaseWorker::run(Request request, CancelToken token)
{
    const bool cancelChecks = cancelChecks_;
    return post([request = std::move(request), token = std::move(token),
                 cancelChecks](const std::shared_ptr<OnItsThread>& onItsThread, const std::shared_ptr<Reply>& reply) {
        QSqlDatabase db = onItsThread->connection(request, token);
        if (onItsThread->database.opened().engine == ConnectionSettings::Engine::PostgreSQL) {
            runOnItsOwnConnection(reply, db.connectionName(), true, request.text, request.parameters, token,
                                  closeWhenItFailed(onItsThread));
            return;
        }
        // A writer that changes the file during a read without locks is
        // noticed afterwards; the next read goes through a fresh connection,
        // which then reads with the writer (or without it, when it has finished).
        constexpr int kAttempts = 3;
        for (int attempt = 1;; ++attempt) {
            // Here, not where the summary starts on a connection of its own:
            // the check's scan then runs beside the summary's, not before it.
            onItsThread->database.checkNumbers(db, token);
            StatementResult result =
                runHere(db, request.text, request.parameters, cancelChecks ? token : CancelToken());
            if (onItsThread->database.readUndisturbed()) {
                const std::lock_guard lock(reply->mutex);
                reply->finishLocked(std::move(result));
                return;
            }
            if (attempt == kAttempts)
                throw Error(ErrorKind::Database, Message(translatable("Dataset",
                                                         "%1: the database kept changing while it was read; "
                                                         "refresh again when the program writing to it "
                                                         "has finished"),
                                            request.name.toStdString()));
            db = onItsThread->connection(request, token);
        }
    });
}

std::unique_ptr<StartedAhead> DatabaseWorker::startAhead(Request request, CancelToken token)
{
    const CancelToken own = token.child();
    QString text = request.text;
    Parameters parameters = request.parameters;
    auto reply = post([request = std::move(request), command = std::move(token),
                       own](const std::shared_ptr<OnItsThread>& onItsThread, const std::shared_ptr<Reply>& reply) {
        QSqlDatabase db;
        try {
            db = onItsThread->connection(request, own);
        } catch (...) {
            onItsThread->failedOpening = OnItsThread::FailedOpening{command, std::current_exception()};
            throw;
        }
        const OpenedDatabase& opened = onItsThread->database.opened();
        if (!runsOnItsOwnConnection(opened)) {
            const std::lock_guard lock(reply->mutex);
            reply->finishNotStartedLocked();
            return;
        }
        // On its own connection, a file is read under locks: no writer
        // disturbs the reading (see DefaultDatabase::readUndisturbed).
        runOnItsOwnConnection(reply, db.connectionName(), opened.engine == ConnectionSettings::Engine::PostgreSQL,
                              request.text, request.parameters, own, closeWhenItFailed(onItsThread));
    });
    return std::make_unique<StartedAhead>(std::move(reply), own, std::move(text), std::move(parameters));
}

std::shared_ptr<Reply> DatabaseWorker::reopenIfReplaced(DatabaseSource source, CancelToken)
{
    return post([source = std::move(source)](const std::shared_ptr<OnItsThread>& onItsThread,
                                             const std::shared_ptr<Reply>& reply) {
        onItsThread->database.reopenIfReplaced(source);
        const std::lock_guard lock(reply->mutex);
        reply->finishLocked(StatementResult());
    });
}

void DatabaseWorker::giveUp(Reply& reply)
{
    if (reply.stuckOnDatabaseThread()) {
        KeptThreads::replaceDatabaseThread(KeptThreads::databaseThread());
        // The stuck work keeps what it holds, and lets go of it on its own
        // thread, where its connections were opened, once it ends.
        onItsThread_ = makeOnItsThread();
    }
    reply.raiseGivenUp();
}

void DatabaseWorker::resetAndWait()
{
    post([](const std::shared_ptr<OnItsThread>& onItsThread, const std::shared_ptr<Reply>& reply) {
        onItsThread->database.reset();
        const std::lock_guard lock(reply->mutex);
        reply->finishLocked(StatementResult());
    })->waitUntilDone();
}

void DatabaseWorker::setLockWait(int milliseconds)
{
    lockWaitMs_ = milliseconds;
    post([milliseconds](const std::shared_ptr<OnItsThread>& onItsThread, const std::shared_ptr<Reply>& reply) {
        onItsThread->database.setLockWait(milliseconds);
        const std::lock_guard lock(reply->mutex);
        reply->finishLocked(StatementResult());
    });
}

void DatabaseWorker::setCancelChecks(bool on) { cancelChecks_ = on; }

} // namespace plataora::db
