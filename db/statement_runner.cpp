#include "db/statement_runner.h"

#include "common/error.h"
#include "db/command_progress.h"
#include "db/connection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace plataora::db {

/// What the window thread and the statement's thread share. The window thread
/// may give up on a server that ignores the cancel, so the statement's thread
/// holds it too.
struct StatementState {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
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
    QString error;
};

namespace {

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

/// Runs the query here, on this thread's connection. Returns the engine's
/// message, or an empty text where all went well.
QString runHere(QSqlDatabase& db, const QString& text,
                const std::vector<std::pair<QString, QVariant>>& parameters, StatementResult& result)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(text))
        return engineMessage(query.lastError());
    for (const auto& [placeholder, value] : parameters)
        query.bindValue(placeholder, value);
    if (!query.exec())
        return engineMessage(query.lastError());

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
        return engineMessage(query.lastError());
    return {};
}

std::atomic<unsigned> gStatementCount{0};

int stopIfAsked(void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; }

/// Virtual machine steps between two looks at the flag: well under a millisecond.
constexpr int kStepsBetweenLooks = 10000;

void finish(StatementState& shared, StatementResult result, QString error, bool couldNotConnect)
{
    const std::lock_guard lock(shared.mutex);
    shared.result = std::move(result);
    shared.error = std::move(error);
    shared.couldNotConnect = couldNotConnect;
    shared.done = true;
    shared.changed.notify_all();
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
                           const QString& text, const std::vector<std::pair<QString, QVariant>>& parameters)
{
    StatementResult result;
    QString error;
    bool couldNotConnect = false;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(from, name);
        if (!db.open()) {
            error = db.lastError().text();
            couldNotConnect = true;
        } else {
            const QVariant handle = db.driver()->handle();
            // The driver names the type after libpq's struct, whose typedef is PGconn.
            const bool isConnection = handle.isValid()
                && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0);
            PGconn* connection = isConnection ? *static_cast<PGconn* const*>(handle.data()) : nullptr;
            sqlite3* file = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                ? *static_cast<sqlite3* const*>(handle.data())
                : nullptr;
            if (file)
                sqlite3_progress_handler(file, kStepsBetweenLooks, &stopIfAsked, &shared->cancelAsked);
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
            const QString cancelledMessage = file ? QStringLiteral("interrupted")
                                                  : QStringLiteral("canceling statement due to user request");
            if (cancelAsked())
                error = cancelledMessage;
            else if (!file && !setUpServerSession(db))
                // A cancel that came meanwhile stopped the check, not the statement.
                error = cancelAsked()
                    ? cancelledMessage
                    : QStringLiteral("the server's session could change the database "
                                     "(default_transaction_read_only or transaction_read_only "
                                     "is not on), and this program only reads");
            else if (cancelAsked())
                // Asked during the check: the server had nothing of the statement to cancel yet.
                error = cancelledMessage;
            else
                // A cancel asked from here on may reach the session before the
                // statement does, and find nothing to cancel: it is asked again.
                error = runHere(db, text, parameters, result);
            const std::lock_guard lock(shared->mutex);
            shared->cancel.reset(); // freed here or by the last canceller still holding it
            shared->address.clear();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);

    finish(*shared, std::move(result), std::move(error), couldNotConnect);
}

/// The threads statements run on. They are kept, parked between statements,
/// and never end: a thread that ends runs its thread_local destructors, and
/// MinGW's emulated thread-local storage may be freed before they run (GCC bug
/// 80816). Qt keeps such an object (the regular-expression JIT stack, which the
/// PostgreSQL driver fills when it opens), so on Windows a statement thread
/// that ended could crash the program. A thread is added only where all are
/// busy, which happens only while a statement given up on is still running,
/// or while a cancel is being sent.
class StatementThreads {
public:
    static StatementThreads& instance()
    {
        // Never destroyed: parked threads wait on it until the process ends.
        static auto* const threads = new StatementThreads;
        return *threads;
    }

    void post(std::function<void()> job)
    {
        const std::lock_guard lock(mutex_);
        if (idle_ <= jobs_.size()) {
            try {
                std::thread(&StatementThreads::work, this).detach();
            } catch (const std::system_error& e) {
                throw DatabaseError(std::string("the statement's thread could not be started: ") + e.what());
            }
        }
        jobs_.push_back(std::move(job));
        wake_.notify_one();
    }

private:
    StatementThreads() = default;

    void work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            --idle_;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what the job holds goes before the thread parks
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t idle_ = 0;
};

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
        StatementThreads::instance().post([shared] { keepCancelling(shared, CancelBy::Request, 0s); });
        StatementThreads::instance().post([shared] { keepCancelling(shared, CancelBy::ProcessId, 2s); });
    } catch (const DatabaseError&) {
        // No thread to send it from: the flag stays, and the server stops the
        // statement once its connection closes.
    }
}

std::shared_ptr<StatementState> startOnWorker(const QSqlDatabase& db, const QString& text,
                                      const std::vector<std::pair<QString, QVariant>>& parameters)
{
    auto shared = std::make_shared<StatementState>();
    shared->onServer = db.driverName() == QLatin1String("QPSQL");
    const QString name = db.connectionName() + QStringLiteral("/statement-%1").arg(++gStatementCount);
    StatementThreads::instance().post([shared, from = db.connectionName(), name, text, parameters] {
        try {
            runOnItsOwnConnection(shared, from, name, text, parameters);
        } catch (const std::exception& e) {
            finish(*shared, {}, QString::fromLocal8Bit(e.what()), false);
        }
    });
    return shared;
}

StatementResult waitFor(QSqlDatabase& db, const std::shared_ptr<StatementState>& state)
{
    StatementState& shared = *state;
    using namespace std::chrono_literals;
    // How long a server that was asked to cancel may take before the window
    // stops waiting for it.
    constexpr auto kCancelGrace = 5s;
    constexpr auto kPoll = 20ms;

    std::optional<std::chrono::steady_clock::time_point> cancelledAt;
    std::unique_lock lock(shared.mutex);
    while (!shared.done) {
        shared.changed.wait_for(lock, kPoll);
        if (shared.done)
            break;
        lock.unlock();
        if (!cancelledAt) {
            if (!CommandProgress::statementMayGoOn()) {
                cancelledAt = std::chrono::steady_clock::now();
                askToCancel(state);
            }
        } else if (std::chrono::steady_clock::now() - *cancelledAt > kCancelGrace) {
            // The statement's thread goes back to the others once the server
            // answers or the connection drops; what it leaves is its own.
            throw DatabaseError("canceling statement due to user request; the server has not stopped it yet, "
                                "and its connection will close when it does");
        }
        lock.lock();
    }
    lock.unlock();
    // The server is gone or refuses connections now: the window's own
    // connection is closed too, so that the next command opens it again and
    // says what it tried.
    if (shared.couldNotConnect)
        db.close();
    if (!shared.error.isEmpty())
        throw DatabaseError(shared.error.toStdString());
    return std::move(shared.result);
}

} // namespace

StartedStatement::StartedStatement(std::shared_ptr<StatementState> state, QString text,
                                   std::vector<std::pair<QString, QVariant>> parameters)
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
    StatementState& shared = *state_;
    askToCancel(state_);
    std::unique_lock lock(shared.mutex);
    shared.changed.wait_for(lock, 2s, [&] { return shared.done; });
}

bool StartedStatement::isFor(const QString& text,
                             const std::vector<std::pair<QString, QVariant>>& parameters) const
{
    return state_ && text == text_ && parameters == parameters_;
}

StatementResult StartedStatement::wait(QSqlDatabase& db)
{
    const std::shared_ptr<StatementState> state = std::move(state_);
    return waitFor(db, state);
}

std::unique_ptr<StartedStatement> startStatement(const QSqlDatabase& db, const QString& text,
                                                 const std::vector<std::pair<QString, QVariant>>& parameters)
{
    if (!db.isOpen())
        return nullptr;
    if (db.driverName() == QLatin1String("QSQLITE")) {
        // Another connection to the same file reads what this one would,
        // under the same locks, except where there is no file (a database in
        // memory, such as the copy of a folder of tables) or no locks (a file
        // read as immutable, whose reads the window checks against its own
        // connection's moment of opening).
        const QString name = db.databaseName();
        if (name.isEmpty() || name == QLatin1String(":memory:") || name.contains(QLatin1String("mode=memory"))
            || name.contains(QLatin1String("immutable=1")))
            return nullptr;
    } else if (db.driverName() != QLatin1String("QPSQL")) {
        return nullptr;
    }
    return std::make_unique<StartedStatement>(startOnWorker(db, text, parameters), text, parameters);
}

StatementResult runStatement(QSqlDatabase& db, const QString& text,
                             const std::vector<std::pair<QString, QVariant>>& parameters)
{
    if (db.driverName() == QLatin1String("QPSQL")) {
        const std::shared_ptr<StatementState> shared = startOnWorker(db, text, parameters);
        return waitFor(db, shared);
    }
    StatementResult result;
    const QString error = runHere(db, text, parameters, result);
    if (!error.isEmpty())
        throw DatabaseError(error.toStdString());
    return result;
}

} // namespace plataora::db
