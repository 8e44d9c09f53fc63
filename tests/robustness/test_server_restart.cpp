// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The PostgreSQL server goes away between a refresh and an export and comes
// back before the next refresh: the export says so, and the next refresh
// works on a fresh connection rather than on the dead one. The server is one
// of the test's own, so that stopping it disturbs no other test.

#include "tests/robustness/window_under_test.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::WindowUnderTest;

namespace {

bool runServerScript(const QString& command, const QString& folder)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral("bash"), {qEnvironmentVariable("PLATAORA_TEST_PG_SERVER"), command, folder});
    return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit
        && script.exitCode() == 0;
}

/// PG* variables pointed at the test's own server for as long as it lives.
class OwnServerEnvironment {
public:
    explicit OwnServerEnvironment(const QString& socketFolder)
    {
        for (const char* name : {"PGHOST", "PGPORT", "PGUSER", "PGDATABASE"})
            saved_.emplace_back(name, qgetenv(name));
        qputenv("PGHOST", socketFolder.toUtf8());
        qputenv("PGPORT", "5432");
        qputenv("PGUSER", "postgres");
        qputenv("PGDATABASE", "plataora_test");
    }
    ~OwnServerEnvironment()
    {
        for (const auto& [name, value] : saved_)
            qputenv(name, value);
    }

private:
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST(ServerRestart, ExportReportsTheLostServerAndTheNextRefreshReconnects)
{
    PLATAORA_SKIP_UNLESS_POSTGRES_FOR(true);
    if (qEnvironmentVariableIsEmpty("PLATAORA_TEST_PG_SERVER"))
        GTEST_SKIP() << "no PostgreSQL server programs in this run";
    // A short path: the server's socket lives in it.
    QTemporaryDir folder(QStringLiteral("/tmp/plataora-own-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(runServerScript(QStringLiteral("init"), folder.path()));
    bool running = true;
    {
        OwnServerEnvironment environment(folder.path());
        {
            WindowUnderTest w(Engine::PostgreSQL);
            w.refresh();
            ASSERT_TRUE(w.boxes.shown.isEmpty()) << w.boxes.shown.join('\n').toStdString();

            running = !runServerScript(QStringLiteral("stop"), folder.path());
            ASSERT_FALSE(running);
            w.exportSummary();
            ASSERT_EQ(w.boxes.shown.size(), 1);
            const QString report = w.boxes.shown[0];
            EXPECT_TRUE(report.startsWith("plain: ")) << report.toStdString();
            EXPECT_TRUE(report.section('\n', 0, 0).contains("connection", Qt::CaseInsensitive))
                << report.toStdString();
            EXPECT_TRUE(report.contains("Type: DatabaseError")) << report.toStdString();
            EXPECT_TRUE(w.workbooks.opened.empty());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);

            // While it is down, a refresh says it cannot reach the server.
            w.refresh();
            ASSERT_EQ(w.boxes.shown.size(), 2);
            EXPECT_TRUE(w.boxes.shown[1].startsWith("error: Cannot open the PostgreSQL server at"))
                << w.boxes.shown[1].toStdString();

            running = runServerScript(QStringLiteral("start"), folder.path());
            ASSERT_TRUE(running);
            w.boxes.shown.clear();
            w.expectWorking("after the server came back");
        }
        runServerScript(QStringLiteral("stop"), folder.path());
        running = false;
    }
}

} // namespace
