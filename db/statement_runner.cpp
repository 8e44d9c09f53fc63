// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/statement_runner.h"

#include "common/error.h"
#include "db/command_progress.h"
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

/// What the window thread and a statement's thread share. The window thread
/// may give up on a server that ignores the cancel, so the statement's thread
/// holds it too. `done` is set by the statement's thread, under `mutex`.
struct StatementState : Completion {
    bool onServer = false;
    // While a server statement's connection is open: what it takes to cancel
    // it, held also by a canceller at work (see keepCancelling).
    std::shared_ptr<PGcancel> cancel;
    int backendPid = 0;
    std::vector<std::pair<std::string, std::string>> address; // password included: never shown
    bool cancellersStarted = false;
    // Also read by the engine between the steps of an SQLite statement (an
    // sqlite3_interrupt is forgotten by a statement not yet at its first step).
    std::atomic<bool> cancelAsked{false};
    bool couldNotConnect = false;
    StatementResult result;
    std::optional<DatabaseError> error;
};

namespace {

// The engines' own words for a statement they stopped on request, in every
// language: the same words whether the engine stopped it or it was stopped
// here before it reached the engine.
constexpr const char* kInterrupted = "interrupted";
constexpr const char* kCancelledOnServer = "canceling statement due to user request";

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
std::optional<DatabaseError> readAll(QSqlDatabase& db, const QString& text, const Parameters& parameters,
                                     StatementResult& result)
{
    const auto failure = [](const QSqlError& error) {
        return std::optional<DatabaseError>(std::in_place, engineMessage(error).toStdString());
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

void finish(StatementState& shared, StatementResult result, std::optional<DatabaseError> error,
            bool couldNotConnect)
{
    const std::lock_guard lock(shared.mutex);
    shared.result = std::move(result);
    shared.error = std::move(error);
    shared.couldNotConnect = couldNotConnect;
    shared.finishLocked();
}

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

void runOnItsOwnConnection(const std::shared_ptr<StatementState>& shared, const QString& from, const QString& name,
                           const QString& text, const Parameters& parameters)
{
    StatementResult result;
    std::optional<DatabaseError> error;
    bool couldNotConnect = false;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(from, name);
        if (!db.open()) {
            error.emplace(db.lastError().text().toStdString());
            couldNotConnect = true;
        } else {
            const QVariant handle = db.driver()->handle();
            // The driver names the type after libpq's struct, whose typedef is PGconn.
            const bool isConnection = handle.isValid()
                && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0);
            PGconn* connection = isConnection ? *static_cast<PGconn* const*>(handle.data()) : nullptr;
            const bool file = !shared->onServer;
            const CancelCheck check(db, &shared->cancelAsked);
            if (connection) {
                std::shared_ptr<PGcancel> cancel;
                if (PGcancel* made = PQgetCancel(connection))
                    cancel.reset(made, &PQfreeCancel);
                auto address = parametersOf(connection);
                const std::lock_guard lock(shared->mutex);
                shared->cancel = std::move(cancel);
                shared->backendPid = PQbackendPID(connection);
                shared->address = std::move(address);
            }
            const auto cancelAsked = [&] { return shared->cancelAsked.load(); };
            const char* const cancelledMessage = file ? kInterrupted : kCancelledOnServer;
            if (cancelAsked())
                error.emplace(cancelledMessage);
            else if (!file && !setUpServerSession(db))
                // A cancel that came meanwhile stopped the check, not the statement.
                error.emplace(cancelAsked() ? Message(cancelledMessage) : serverSessionCouldWrite());
            else if (cancelAsked())
                // Asked during the check: the server had nothing of the statement to cancel yet.
                error.emplace(cancelledMessage);
            else
                // A cancel asked from here on may reach the session before the
                // statement does, and find nothing to cancel: it is asked again.
                error = readAll(db, text, parameters, result);
            // A wait for a lock that a cancel ended says only that the file is locked.
            if (error && file && cancelAsked())
                error.emplace(kInterrupted);
            const std::lock_guard lock(shared->mutex);
            shared->cancel.reset(); // freed here or by the last canceller still holding it
            shared->address.clear();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);

    finish(*shared, std::move(result), std::move(error), couldNotConnect);
}

/// Asks the server, through a session of the statement's own role opened for
/// this, to cancel whatever the statement's backend runs (the same role may).
void cancelByProcessId(StatementState& shared,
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
        stillRunning = !shared.done && shared.cancel;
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
void keepCancelling(const std::shared_ptr<StatementState>& shared, CancelBy by,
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
            cancel = shared->cancel;
            backendPid = shared->backendPid;
            if (by == CancelBy::ProcessId && cancel)
                address = shared->address;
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

/// Asks the engine to stop the statement, and returns at once: SQLite and a
/// server statement not yet sent see the flag; a server statement under way
/// is cancelled by two cancellers (see keepCancelling), by cancel request at
/// once, and from the third second on also by its process id, as a last resort.
void askToCancel(const std::shared_ptr<StatementState>& shared)
{
    {
        const std::lock_guard lock(shared->mutex);
        shared->cancelAsked = true;
        if (!shared->onServer || shared->done || shared->cancellersStarted)
            return;
        shared->cancellersStarted = true;
    }
    using namespace std::chrono_literals;
    try {
        KeptThreads::statementThreads().post([shared] { keepCancelling(shared, CancelBy::Request, 0s); });
        KeptThreads::statementThreads().post([shared] { keepCancelling(shared, CancelBy::ProcessId, 2s); });
    } catch (const DatabaseError&) {
        // No thread to send it from: the flag stays, and the server stops the
        // statement once its connection closes.
    }
}

std::shared_ptr<StatementState> startOnWorker(const QString& from, bool onServer, const QString& text,
                                              const Parameters& parameters)
{
    auto shared = std::make_shared<StatementState>();
    shared->onServer = onServer;
    const QString name = from + QStringLiteral("/statement-%1").arg(++gStatementCount);
    KeptThreads::statementThreads().post([shared, from, name, text, parameters] {
        try {
            runOnItsOwnConnection(shared, from, name, text, parameters);
        } catch (const Error& e) {
            finish(*shared, {}, DatabaseError(e.text()), false);
        } catch (const std::exception& e) {
            finish(*shared, {}, DatabaseError(e.what()), false);
        }
    });
    return shared;
}

} // namespace

StatementResult runHere(QSqlDatabase& db, const QString& text, const Parameters& parameters,
                        const CancelToken& token)
{
    // The progress handler never runs for a statement done in fewer steps than
    // it waits: a cancel that came before it began is told here.
    if (token.cancelled())
        throw DatabaseError(kInterrupted);
    StatementResult result;
    std::optional<DatabaseError> error;
    {
        const CancelCheck check(db, token.flag());
        error = readAll(db, text, parameters, result);
    }
    // A wait for a lock that a cancel ended says only that the file is locked.
    if (error && token.cancelled())
        throw DatabaseError(kInterrupted);
    if (error)
        throw *error;
    return result;
}

StartedStatement::StartedStatement(std::shared_ptr<StatementState> state, QString text, Parameters parameters)
    : state_(std::move(state)), text_(std::move(text)), parameters_(std::move(parameters))
{
}

StartedStatement::~StartedStatement()
{
    if (!state_)
        return;
    // Not waited for: the server is asked to stop it, and the window waits a
    // moment for that, so that nothing of it is left running.
    using namespace std::chrono_literals;
    askToCancel(state_);
    state_->waitFor(2s);
}

bool StartedStatement::isFor(const QString& text, const Parameters& parameters) const
{
    return state_ && text == text_ && parameters == parameters_;
}

StatementResult StartedStatement::wait(CommandProgress& progress)
{
    const std::shared_ptr<StatementState> state = std::move(state_);
    using namespace std::chrono_literals;
    // How long a server that was asked to cancel may take before the window
    // stops waiting for it.
    constexpr auto kCancelGrace = 5s;
    if (progress.wait(*state, [state] { askToCancel(state); }, kCancelGrace) == CommandProgress::WaitEnd::GaveUp) {
        // A file's statement stops at once on Cancel: this one waits in the system.
        if (!state->onServer)
            throw DatabaseError(readNotFinished());
        // The statement's thread goes back to the others once the server
        // answers or the connection drops; what it leaves is its own.
        throw DatabaseError(Message(translatable("StatementRunner",
                                                 "%1; the server has not stopped it yet, and "
                                                 "its connection will close when it does"),
                                    kCancelledOnServer));
    }
    const std::lock_guard lock(state->mutex);
    couldNotConnect_ = state->couldNotConnect;
    if (state->error)
        throw *state->error;
    return std::move(state->result);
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

std::unique_ptr<StartedStatement> startStatement(const QString& connectionName, bool onServer,
                                                 const QString& text, const Parameters& parameters)
{
    return std::make_unique<StartedStatement>(startOnWorker(connectionName, onServer, text, parameters), text,
                                              parameters);
}

} // namespace plataora::db
