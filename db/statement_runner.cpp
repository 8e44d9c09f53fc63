// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/statement_runner.h"

#include "common/error.h"
#include "db/cancel.h"
#include "db/cancelled.h"
#include "db/connection.h"
#include "db/kept_threads.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plataora::db {

/// What it takes to cancel a server statement while its connection is open,
/// held also by a canceller at work (see keepCancelling). Under the reply's mutex.
struct Reply::ServerCancel {
    std::shared_ptr<PGcancel> cancel;
    int backendPid = 0;
    std::vector<std::pair<std::string, std::string>> address; // password included: never shown
    bool cancellersStarted = false;
};

namespace {

/// Why a statement is refused a server session that is not read-only.
Message serverSessionCouldWrite()
{
    return Message(
        translatable("StatementRunner",
                     "the server's session could change the database (default_transaction_read_only or "
                     "transaction_read_only is not on), and this program only reads"));
}

QString engineMessage(const QSqlError& error)
{
    // The engine's own words reach the user; the driver's wrapper text is only
    // a fallback for failures the engine did not describe.
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

/// Runs the query on this thread's connection and reads its whole result; the
/// engine's message where it fails.
std::optional<Error> readAll(QSqlDatabase& db, const QString& text, const Parameters& parameters,
                             StatementResult& result)
{
    const auto failure = [](const QSqlError& error) {
        return std::optional<Error>(std::in_place, ErrorKind::Database, engineMessage(error).toStdString());
    };
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(text))
        return failure(query.lastError());
    for (const auto& [placeholder, value] : parameters)
        query.bindValue(placeholder, value);
    if (!query.exec())
        return failure(query.lastError());

    const QSqlRecord record = query.record();
    result.names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        result.names.append(record.fieldName(i));

    const int columns = static_cast<int>(result.names.size());
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            result.cells.push_back(query.value(c));
        ++result.rows;
    }
    if (query.lastError().isValid())
        return failure(query.lastError());
    return std::nullopt;
}

std::atomic<unsigned> gStatementCount{0};

/// The parameters the connection was opened with, for another connection of
/// the same role to the same server and database, which gives up connecting
/// after a few seconds.
std::vector<std::pair<std::string, std::string>> parametersOf(PGconn* connection)
{
    std::vector<std::pair<std::string, std::string>> out;
    PQconninfoOption* options = PQconninfo(connection);
    if (!options)
        return out;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (o->val && std::strcmp(o->keyword, "connect_timeout") != 0)
            out.emplace_back(o->keyword, o->val);
    }
    PQconninfoFree(options);
    out.emplace_back("connect_timeout", "5");
    return out;
}

void runStatement(Reply& reply, const QString& from, const QString& name, const QString& text,
                  const Parameters& parameters, const CancelToken& token, const std::function<void()>& afterConnectionFailed)
{
    StatementResult result;
    std::optional<Error> error;
    bool couldNotConnect = false;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(from, name);
        if (!db.open()) {
            error.emplace(ErrorKind::Database, db.lastError().text().toStdString());
            couldNotConnect = true;
        } else {
            const QVariant handle = db.driver()->handle();
            // The driver names the type after libpq's struct, whose typedef is PGconn.
            const bool isConnection = handle.isValid()
                && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0);
            PGconn* connection = isConnection ? *static_cast<PGconn* const*>(handle.data()) : nullptr;
            const bool file = !reply.onServer;
            const CancelCheck check(db, token.flag());
            if (connection) {
                std::shared_ptr<PGcancel> cancel;
                if (PGcancel* made = PQgetCancel(connection))
                    cancel.reset(made, &PQfreeCancel);
                auto address = parametersOf(connection);
                const std::lock_guard lock(reply.mutex);
                reply.serverCancel->cancel = std::move(cancel);
                reply.serverCancel->backendPid = PQbackendPID(connection);
                reply.serverCancel->address = std::move(address);
            }
            const auto cancelAsked = [&] { return token.cancelled(); };
            const CancelledOn engine = file ? CancelledOn::SQLite : CancelledOn::Server;
            if (cancelAsked())
                error = cancelled(engine);
            else if (!file && !setUpServerSession(db))
                // A cancel that came meanwhile stopped the check, not the statement.
                error =
                    cancelAsked() ? cancelled(engine) : Error(ErrorKind::Database, serverSessionCouldWrite());
            else if (cancelAsked())
                // Asked during the check: the server had nothing of the statement to cancel yet.
                error = cancelled(engine);
            else
                // A cancel asked from here on may reach the session before the
                // statement does, and find nothing to cancel: it is asked again.
                error = readAll(db, text, parameters, result);
            // A wait for a lock that a cancel ended says only that the file is
            // locked; a server says in its own words that it cancelled it.
            if (error && cancelAsked() && error->kind() != ErrorKind::Cancelled)
                error = file ? cancelled(engine) : Error(ErrorKind::Cancelled, error->text());
            const std::lock_guard lock(reply.mutex);
            // Freed here or by the last canceller still holding it.
            reply.serverCancel->cancel.reset();
            reply.serverCancel->address.clear();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);

    if (couldNotConnect && afterConnectionFailed)
        afterConnectionFailed();
    const std::lock_guard lock(reply.mutex);
    reply.couldNotConnect = couldNotConnect;
    if (error)
        reply.finishLocked(std::make_exception_ptr(*error));
    else
        reply.finishLocked(std::move(result));
}

/// Asks the server, through a session of the statement's own role opened for
/// this, to cancel whatever the statement's backend runs (the same role may).
void cancelByProcessId(Reply& shared,
                       const std::vector<std::pair<std::string, std::string>>& address, int backendPid)
{
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : address) {
        keywords.push_back(keyword.c_str());
        values.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
    bool stillRunning = false;
    {
        // Connecting may have taken seconds: a backend that has ended since
        // may have left its process id to another.
        const std::lock_guard lock(shared.mutex);
        stillRunning = !shared.done && shared.serverCancel->cancel;
    }
    if (stillRunning && PQstatus(connection) == CONNECTION_OK) {
        const std::string pid = std::to_string(backendPid);
        const char* const parameters[] = {pid.c_str()};
        PQclear(PQexecParams(connection, "select pg_cancel_backend($1::integer)", 1, nullptr, parameters,
                             nullptr, nullptr, 0));
    }
    PQfinish(connection); // its message is dropped: it may name the address
}

/// How a canceller asks the server to stop a statement.
enum class CancelBy { Request, ProcessId };

/// Asks the server again and again, every second from `firstAfter` on, to stop
/// the statement, until it is done or a minute has gone. Runs on a kept thread
/// that no one waits on: a cancel request, and the last resort's session,
/// each take a new connection to the server, which may hang for minutes, or
/// for good, where the server's address takes no new ones. A request may also
/// be lost on the way, or reach the session before the statement does (sent
/// after the statement's thread last looked at the flag, it finds nothing to
/// cancel): then the next one stops the statement.
void keepCancelling(const std::shared_ptr<Reply>& shared, CancelBy by,
                    std::chrono::seconds firstAfter)
{
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    constexpr auto kGiveUpAfter = 60s;
    const Clock::time_point started = Clock::now();
    Clock::time_point next = started + firstAfter;
    for (;;) {
        std::shared_ptr<PGcancel> cancel;
        int backendPid = 0;
        std::vector<std::pair<std::string, std::string>> address;
        {
            std::unique_lock lock(shared->mutex);
            if (shared->changed.wait_until(lock, next, [&] { return shared->done; })
                || Clock::now() - started > kGiveUpAfter)
                return;
            cancel = shared->serverCancel->cancel;
            backendPid = shared->serverCancel->backendPid;
            if (by == CancelBy::ProcessId && cancel)
                address = shared->serverCancel->address;
        }
        // Without a connection yet, the statement's thread sees the flag before it starts.
        if (cancel) {
            if (by == CancelBy::Request) {
                char message[256] = {};
                PQcancel(cancel.get(), message, sizeof message);
            } else if (backendPid != 0 && !address.empty()) {
                cancelByProcessId(*shared, address, backendPid);
            }
        }
        next = Clock::now() + 1s;
    }
}

/// What the token's cancel does for a server statement, and returns at once
/// (a statement not yet sent sees the token's flag): two cancellers (see
/// keepCancelling), by cancel request at once, and from the third second on
/// also by its process id, as a last resort.
void startCancellers(const std::shared_ptr<Reply>& shared)
{
    {
        const std::lock_guard lock(shared->mutex);
        if (shared->done || shared->serverCancel->cancellersStarted)
            return;
        shared->serverCancel->cancellersStarted = true;
    }
    using namespace std::chrono_literals;
    try {
        KeptThreads::statementThreads().post([shared] { keepCancelling(shared, CancelBy::Request, 0s); });
        KeptThreads::statementThreads().post([shared] { keepCancelling(shared, CancelBy::ProcessId, 2s); });
    } catch (const Error&) {
        // No thread to send it from: the flag stays, and the server stops the
        // statement once its connection closes.
    }
}

} // namespace

StatementResult runHere(QSqlDatabase& db, const QString& text, const Parameters& parameters,
                        const CancelToken& token)
{
    // The progress handler never runs for a statement done in fewer steps than
    // it waits: a cancel that came before it began is told here.
    if (token.cancelled())
        throw cancelled(CancelledOn::SQLite);
    StatementResult result;
    std::optional<Error> error;
    {
        const CancelCheck check(db, token.flag());
        error = readAll(db, text, parameters, result);
    }
    // A wait for a lock that a cancel ended says only that the file is locked.
    if (error && token.cancelled())
        throw cancelled(CancelledOn::SQLite);
    if (error)
        throw *error;
    return result;
}

std::chrono::milliseconds Reply::cancelGrace()
{
    using namespace std::chrono_literals;
    const std::lock_guard lock(mutex);
    // How long a statement on a connection of its own may take after a
    // cancel; work on the database thread stops at once on Cancel (a
    // statement between its steps, a folder's reading between two rows).
    return onStatementThread ? 5s : 3s;
}

StatementResult Reply::take()
{
    const std::lock_guard lock(mutex);
    if (failure_)
        std::rethrow_exception(failure_);
    return std::move(*result_);
}

bool Reply::notStarted()
{
    const std::lock_guard lock(mutex);
    return notStarted_;
}

bool Reply::stuckOnDatabaseThread()
{
    const std::lock_guard lock(mutex);
    return !done && !onStatementThread;
}

void Reply::raiseGivenUp()
{
    bool serverStatement = false;
    {
        const std::lock_guard lock(mutex);
        serverStatement = onStatementThread && onServer;
    }
    // A file's statement stops at once on Cancel: this one waits in the system.
    if (!serverStatement)
        throw Error(ErrorKind::Database, readNotFinished());
    // The statement's thread goes back to the others once the server answers
    // or the connection drops; what it leaves is its own.
    throw Error(ErrorKind::Cancelled, Message(translatable("StatementRunner",
                                                           "%1; the server has not stopped it yet, and "
                                                           "its connection will close when it does"),
                                              cancelWords(CancelledOn::Server)));
}

void Reply::finishLocked(StatementResult result)
{
    result_ = std::move(result);
    Completion::finishLocked();
}

void Reply::finishLocked(std::exception_ptr failure)
{
    failure_ = std::move(failure);
    Completion::finishLocked();
}

void Reply::finishNotStartedLocked()
{
    notStarted_ = true;
    result_.emplace();
    Completion::finishLocked();
}

Message readNotFinished()
{
    return Message(translatable(
        "Database", "The database did not answer: the system has not finished reading it (a network share that "
                    "no longer answers does so). That reading is left to end on its own; refresh when the "
                    "database can be reached again."));
}

bool runsOnItsOwnConnection(const OpenedDatabase& opened)
{
    // Another connection to the same file reads what this one would, under the
    // same locks, except where there is no file (the copy of a folder of tables
    // lives in memory) or no locks (a file read as immutable, whose reads the
    // window checks against its own connection's moment of opening).
    using Engine = ConnectionSettings::Engine;
    return opened.engine == Engine::PostgreSQL || (opened.engine == Engine::SQLite && !opened.unlocked);
}

void runOnItsOwnConnection(std::shared_ptr<Reply> reply, const QString& connectionName, bool onServer,
                           QString text, Parameters parameters, CancelToken token,
                           std::function<void()> afterConnectionFailed)
{
    {
        const std::lock_guard lock(reply->mutex);
        reply->onStatementThread = true;
        reply->onServer = onServer;
        reply->serverCancel = std::make_shared<Reply::ServerCancel>();
    }
    if (onServer)
        token.onCancel([weak = std::weak_ptr<Reply>(reply)] {
            if (const auto reply = weak.lock())
                startCancellers(reply);
        });
    const QString name = connectionName + QStringLiteral("/statement-%1").arg(++gStatementCount);
    KeptThreads::statementThreads().post([reply, connectionName, name, text = std::move(text),
                                          parameters = std::move(parameters), token = std::move(token),
                                          afterConnectionFailed = std::move(afterConnectionFailed)] {
        try {
            runStatement(*reply, connectionName, name, text, parameters, token, afterConnectionFailed);
        } catch (const Error&) {
            const std::lock_guard lock(reply->mutex);
            reply->finishLocked(std::current_exception());
        } catch (const std::exception& e) {
            const std::lock_guard lock(reply->mutex);
            reply->finishLocked(std::make_exception_ptr(Error(ErrorKind::Database, e.what())));
        }
    });
}

} // namespace plataora::db
