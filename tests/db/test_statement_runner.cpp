// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The statement runner on both engines: every statement runs off the window
// thread, a cancel reaches the engine as its own cancel, the engine's words
// pass through unchanged, and nothing is left running afterwards.
#include "app/command_progress.h"
#include "common/error.h"
#include "db/database.h"
#include "db/kept_threads.h"
#include "tests/support/error_of.h"
#include "tests/support/scratch_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::errorOf;
using plataora::test::ScratchDatabase;

namespace {

/// A statement that runs until it is stopped.
QString endlessStatement(Engine engine)
{
    return engine == Engine::SQLite
        ? QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c")
        : QStringLiteral("select pg_sleep(600)");
}

/// The engine's own words for a statement stopped on request.
std::string cancelledMessage(Engine engine)
{
    return engine == Engine::SQLite ? "interrupted" : "canceling statement due to user request";
}

/// A progress window whose user clicks Cancel as soon as it shows.
class CancellingUi : public app::ProgressUi {
public:
    void show(std::function<void()> cancel) override
    {
        ++shown;
        cancel();
    }
    void finished() override { }
    int shown = 0;
};

class StatementRunner : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        PLATAORA_SKIP_UNLESS_POSTGRES_FOR(GetParam() == Engine::PostgreSQL);
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        scratch->createSchema();
        connectionsBefore = QSqlDatabase::connectionNames();
        database = std::make_unique<db::DatabaseWorker>();
        source = db::DatabaseSource{QDir(scratch->workingDirectory()), scratch->connectionSetting(), {}};
        progress.setUi(&ui);
    }

    void TearDown() override
    {
        if (!scratch)
            return;
        database.reset();
        expectNothingLeftRunning();
        scratch.reset();
    }

    /// No thread busy, no connection of ours open, and on a server no
    /// statement of ours still active.
    void expectNothingLeftRunning()
    {
        const auto settled = [](const std::function<bool()>& holds) {
            QElapsedTimer clock;
            clock.start();
            while (!holds() && clock.elapsed() < 10000)
                QThread::msleep(20);
            return holds();
        };
        EXPECT_TRUE(settled([] {
            return db::KeptThreads::databaseThread().busy() == 0 && db::KeptThreads::statementThreads().busy() == 0;
        })) << "a database or statement thread is still busy";
        EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
        if (GetParam() == Engine::PostgreSQL) {
            const QSqlDatabase writer = scratch->writer();
            EXPECT_TRUE(settled([&] {
                QSqlQuery active(writer);
                return active.exec(QStringLiteral("select count(*) from pg_stat_activity where datname = "
                                                  "current_database() and pid <> pg_backend_pid() "
                                                  "and state = 'active'"))
                    && active.next() && active.value(0).toInt() == 0;
            })) << "a statement of ours is still active on the server";
        }
    }

    /// What the engine itself says about the statement, prepared on the
    /// writer's connection as the runner prepares it.
    std::string engineSays(const QString& statement) const
    {
        QSqlQuery query(scratch->writer());
        EXPECT_FALSE(query.prepare(statement) && query.exec());
        return withoutStatementName(query.lastError().databaseText().trimmed().toStdString());
    }

    /// A server echoes the statement as the driver prepared it, under a name
    /// counted over the whole program ("PREPARE qpsqlpstmt_12 AS ..."): the
    /// echo's line and its caret line say nothing of the failure.
    static std::string withoutStatementName(const std::string& message)
    {
        const QStringList lines = QString::fromStdString(message).split(QLatin1Char('\n'));
        QStringList kept;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(QLatin1String("LINE ")) && lines[i].contains(QLatin1String("qpsqlpstmt_"))) {
                ++i; // its caret
                continue;
            }
            kept.append(lines[i]);
        }
        return kept.join(QLatin1Char('\n')).toStdString();
    }

    db::Request request(const QString& text, const db::Parameters& parameters = {}) const
    {
        return db::Request{source, QStringLiteral("Query"), text, parameters};
    }
    /// A command of its own that runs the statement.
    db::StatementResult readInACommand(const QString& text)
    {
        app::Command command(progress, *database, source);
        return command.runAndWait(request(text));
    }

    std::unique_ptr<ScratchDatabase> scratch;
    QStringList connectionsBefore;
    CancellingUi ui;
    app::CommandProgress progress;
    std::unique_ptr<db::DatabaseWorker> database;
    db::DatabaseSource source;
};

TEST_P(StatementRunner, ACancelReachesTheEngineBeforeTheFirstStepAndDuringTheRun)
{
    struct Case {
        const char* name;
        bool cancelFirst;
        QString statement;
        /// Run on another connection before the statement, and rolled back after it.
        QStringList lockedBy = {};
    };
    // Another connection holds what the statement reads for itself, longer
    // than the program's wait for a lock.
    const QStringList locked = GetParam() == Engine::SQLite
        ? QStringList{QStringLiteral("begin exclusive"), QStringLiteral("update personal set nume = nume")}
        : QStringList{QStringLiteral("begin"), QStringLiteral("lock table personal in access exclusive mode")};
    const Case cases[] = {
        {"before the first step", true, QStringLiteral("select 1")},
        {"during the run", false, endlessStatement(GetParam())},
        {"while it waits for a lock", false, QStringLiteral("select count(*) from personal"), locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.lockedBy.isEmpty())
            scratch->exec(c.lockedBy);
        app::Command command(progress, *database, source);
        if (c.cancelFirst)
            progress.token().cancel();
        QElapsedTimer clock;
        clock.start();
        const std::string error = errorOf([&] { command.runAndWait(request(c.statement)); }, ErrorKind::Cancelled);
        EXPECT_NE(error.find(cancelledMessage(GetParam())), std::string::npos) << error;
        // A cancel during the run came from the progress window, about a
        // second in, and ended the wait for a lock well before the ten
        // seconds the program waits for one.
        if (!c.cancelFirst) {
            EXPECT_EQ(ui.shown, 1);
            EXPECT_LT(clock.elapsed(), 5000);
        }
        ui.shown = 0;
        if (!c.lockedBy.isEmpty())
            scratch->exec({QStringLiteral("rollback")});
    }
    // The next command runs as if nothing had happened.
    EXPECT_EQ(readInACommand(QStringLiteral("select 7")).cells.at(0).toInt(), 7);
}

TEST_P(StatementRunner, TheEnginesErrorPassesThroughUnchanged)
{
    const QString statements[] = {
        QStringLiteral("select * from no_such_table"),
        QStringLiteral("select nume from personal where"),
    };
    for (const QString& statement : statements) {
        SCOPED_TRACE(statement.toStdString());
        const std::string expected = engineSays(statement);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(withoutStatementName(errorOf([&] { readInACommand(statement); })), expected);
    }
}

TEST_P(StatementRunner, TwoStatementsRunSideBySide)
{
    app::Command command(progress, *database, source);
    const QString counting = QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c "
                                            "where x < 300000) select count(*) as n from c");
    std::unique_ptr<db::StartedAhead> ahead = database->startAhead(request(counting), command.token());
    const db::StatementResult first = command.runAndWait(
        request(QStringLiteral("select cast(:a as text) as a"), {{QStringLiteral(":a"), QStringLiteral("ș ț")}}));
    EXPECT_EQ(first.names, QStringList{QStringLiteral("a")});
    EXPECT_EQ(first.cells.at(0).toString(), QStringLiteral("ș ț"));
    ASSERT_TRUE(ahead->isFor(counting, {}));
    const std::shared_ptr<db::Reply> reply = ahead->take();
    const db::StatementResult second = command.waitFor(*reply);
    EXPECT_FALSE(reply->notStarted()) << "a file or a server runs a statement on a connection of its own";
    EXPECT_EQ(second.names, QStringList{QStringLiteral("n")});
    EXPECT_EQ(second.cells.at(0).toInt(), 300000);
}

TEST_P(StatementRunner, WhenTheFirstFailsTheOneStartedBesideItIsStopped)
{
    app::Command command(progress, *database, source);
    std::unique_ptr<db::StartedAhead> ahead = database->startAhead(request(endlessStatement(GetParam())), command.token());
    const QString failing = QStringLiteral("select * from no_such_table");
    EXPECT_EQ(withoutStatementName(errorOf([&] { command.runAndWait(request(failing)); })), engineSays(failing));
    // Forgotten, as the window forgets it: stopped, which TearDown sees.
    ahead.reset();
}

TEST_P(StatementRunner, AReadStuckInTheSystemIsGivenUpOnAfterCancelAndTheNextOneWorks)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "a server's statement that does not stop is the cancel faults' matter";
    // A pipe in the place of the journal: SQLite opens a journal it finds
    // beside the database to see whether it must be rolled back, and the
    // opening waits in the system until a writer comes, as a read from a
    // network share that no longer answers does.
    const QByteArray pipe = QFile::encodeName(scratch->sqliteFile() + QStringLiteral("-journal"));
    struct Case {
        const char* name;
        bool startedAhead; // on a statement thread; otherwise on the database thread
    };
    const Case cases[] = {{"on the database thread", false}, {"started ahead on a connection of its own", true}};
    const QString counting = QStringLiteral("select count(*) from personal");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(readInACommand(QStringLiteral("select 1")).cells.at(0).toInt(), 1);
        ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
        {
            app::Command command(progress, *database, source);
            QElapsedTimer clock;
            clock.start();
            const std::string error = errorOf([&] {
                if (c.startedAhead) {
                    std::unique_ptr<db::StartedAhead> ahead = database->startAhead(request(counting), command.token());
                    command.waitFor(*ahead->take());
                } else {
                    command.runAndWait(request(counting));
                }
            });
            EXPECT_NE(error.find("The database did not answer"), std::string::npos) << error;
            EXPECT_EQ(ui.shown, 1);
            // A second before the progress window, then a few after its Cancel.
            EXPECT_LT(clock.elapsed(), 10000);
            ui.shown = 0;
        }
        // The next command works while the stuck reading still waits.
        const QByteArray aside = pipe + "-aside";
        ASSERT_EQ(::rename(pipe.constData(), aside.constData()), 0);
        EXPECT_EQ(readInACommand(counting).cells.at(0).toInt(), 0);
        // Let the stuck reading go on; it ends and lets go of its connection.
        const int writer = ::open(aside.constData(), O_WRONLY | O_NONBLOCK);
        EXPECT_GE(writer, 0) << "no reading waits for the pipe";
        if (writer >= 0)
            ::close(writer);
        ::unlink(aside.constData());
    }
    QElapsedTimer settled;
    settled.start();
    while (QSqlDatabase::connectionNames().size() > connectionsBefore.size() + 1 && settled.elapsed() < 10000)
        QThread::msleep(20);
}

TEST_P(StatementRunner, TheCommandsOneTokenStopsItsStatementsWhereverTheyRun)
{
    // No window waits here: the token alone, cancelled from another thread,
    // reaches the engine, for a statement run by the worker and for one
    // started ahead beside it on a child of the token.
    db::CancelToken token;
    std::shared_ptr<db::Reply> run = database->run(request(endlessStatement(GetParam())), token);
    std::unique_ptr<db::StartedAhead> ahead = database->startAhead(request(endlessStatement(GetParam())), token);
    std::shared_ptr<db::Reply> started = ahead->take();
    std::thread canceller([token] {
        QThread::msleep(300);
        token.cancel();
    });
    struct Case {
        const char* name;
        std::shared_ptr<db::Reply> reply;
    };
    for (const Case& c : {Case{"run", run}, Case{"started ahead", started}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.reply->waitFor(std::chrono::seconds(10))) << "the cancel did not reach the engine";
        EXPECT_FALSE(c.reply->notStarted());
        const std::string error = errorOf([&] { c.reply->take(); }, ErrorKind::Cancelled);
        EXPECT_NE(error.find(cancelledMessage(GetParam())), std::string::npos) << error;
    }
    canceller.join();
}

TEST_P(StatementRunner, TheDatabaseIsOpenedFromTheSourceEachRequestBrings)
{
    // The caller reads the settings; the worker gets them by value. An open
    // connection is used whatever a later request brings, until a new
    // refresh looks again: then what the request names is opened, and a
    // setting the caller could not read is said where it has to be opened.
    const db::DatabaseSource unreadable{
        source.workingFolder, {}, std::make_exception_ptr(Error(ErrorKind::Database, "Ravelis.ini cannot be read"))};
    const auto read = [&](const db::DatabaseSource& from) {
        return errorOf([&] {
            app::Command command(progress, *database, from);
            command.runAndWait(db::Request{from, QStringLiteral("Query"), QStringLiteral("select 5"), {}});
        });
    };
    EXPECT_EQ(read(source), "(no error)");
    EXPECT_EQ(read(unreadable), "(no error)") << "the open connection is used";
    {
        app::Command command(progress, *database, unreadable);
        command.reopenIfReplacedAndWait();
    }
    EXPECT_EQ(read(unreadable), "Ravelis.ini cannot be read");
    EXPECT_EQ(read(source), "(no error)");
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementRunner, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return std::string(test::engineName(info.param)); });

} // namespace
