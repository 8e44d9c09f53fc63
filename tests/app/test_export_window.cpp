// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Refresh then export, by clicking the window's buttons, on both engines; the
// workbook handed over is read back from its file by a real reader.

#include "app/Unit1.h"
#include "spreadsheet/objects/builtin_application.h"
#include "tests/app/recording_boxes.h"
#include "tests/support/expected_sheet.h"
#include "tests/support/files_and_programs.h"
#include "tests/support/handed_over_workbooks.h"
#include "tests/support/scratch_database.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::ScratchDatabase;

namespace {

class ExportFromWindow : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        PLATAORA_SKIP_UNLESS_POSTGRES_FOR(GetParam() == Engine::PostgreSQL);
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        test::insertReferenceFixture(*scratch);
        QByteArray settings = "; written by hand\r\n[ANTET]\r\nAcronim=FIESC\r\n";
        if (GetParam() == Engine::PostgreSQL)
            settings += "[BAZA]\r\nConexiune=" + scratch->connectionSetting().toUtf8() + "\r\n";
        scratch->writeSettings(settings);
        form = std::make_unique<TForm1>(QDir(scratch->workingDirectory()));
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        scratch.reset();
    }

    test::HandedOverWorkbooks workbooks;
    test::RecordingBoxes boxes;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TForm1> form;
};

TEST_P(ExportFromWindow, RefreshThenExportHandsOverTheExpectedWorkbook)
{
    // Two people whose names differ in ß and ss: each keeps a group of their own.
    scratch->exec({QStringLiteral("insert into personal values (7, 'Weiß Anna', 'Asist.')"),
                   QStringLiteral("insert into personal values (8, 'Weiss Anna', 'Asist.')"),
                   QStringLiteral("insert into catalog_ore values (23, 10, 7, 'N', 1, 'CTI', 1, 'Analiza', "
                                  "1, 0, 0, 0, 1.5, 'G1', 'Matematica')"),
                   QStringLiteral("insert into catalog_ore values (24, 10, 8, 'N', 1, 'CTI', 1, 'Analiza', "
                                  "1, 0, 0, 0, 2.5, 'G1', 'Matematica')")});
    form->BitBtn1->click();
    // The grid is told where the walk over the records stopped, not of every step.
    QList<int> toldRows;
    QObject::connect(form->Query2, &data::Dataset::currentRowChanged, form.get(),
                     [&toldRows](int row) { toldRows.append(row); });
    form->BitBtn2->click();
    ASSERT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    ASSERT_EQ(workbooks.opened.size(), 1u);
    EXPECT_EQ(workbooks.opened[0].filename(), "FIESC.xlsx");

    // The export leaves the grid on the summary's last record.
    EXPECT_EQ(toldRows, QList<int>{form->Query2->recordCount() - 1});
    EXPECT_EQ(form->DBGrid2->currentIndex().row(), form->Query2->recordCount() - 1);

    // The reference sheet, with the two groups of the names that differ in ß and ss.
    const std::vector<std::string> expected = test::referenceExportSheets("FIESC", true);
    const std::string written = test::readBack(workbooks.opened[0]);
    if (written != expected[0]) {
        EXPECT_EQ(written, expected[1]);
    }
}

TEST_P(ExportFromWindow, ExportBeforeRefreshReportsTheClosedSummary)
{
    form->BitBtn2->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    const QStringList lines = boxes.shown[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4) << boxes.shown[0].toStdString();
    EXPECT_EQ(lines[0], "plain: Query2: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(lines[1], "Type: DatabaseError");
    EXPECT_EQ(lines[2], "File: data/dataset.cpp");
    EXPECT_TRUE(lines[3].startsWith("Line: "));
    EXPECT_TRUE(workbooks.opened.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone
    // The failed run's application stays, hidden, with the window.
    EXPECT_GT(spreadsheet::liveBuiltInObjects(), 0u);
    // The window is still usable: a refresh and an export now work.
    form->BitBtn1->click();
    form->BitBtn2->click();
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(workbooks.opened.size(), 1u);
    // The window lets go of the last run's objects when it goes.
    form.reset();
    EXPECT_EQ(spreadsheet::liveBuiltInObjects(), 0u);
}

TEST_P(ExportFromWindow, ACancelledExportReportsTheEnginesWordsAsADatabaseError)
{
    form->BitBtn1->click();
    ASSERT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    // The base norms, read as the export goes, now take for ever.
    const bool file = GetParam() == Engine::SQLite;
    scratch->exec({QStringLiteral("alter table posturi rename to posturi_old"),
                   file ? QStringLiteral("create view posturi as with recursive r(n) as (select 1 union all "
                                         "select n + 1 from r) select n as legpost, n as numarpost, 'x' as "
                                         "denpost, 'NB' as acoperire, n as legtit from r")
                        : QStringLiteral("create view posturi as select p.* from posturi_old p "
                                         "cross join (select pg_sleep(300)) s")});
    // The user clicks Cancel on the progress window once it shows.
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (progress && progress->isVisible())
                if (auto* cancel = progress->findChild<QPushButton*>())
                    cancel->click();
        }
    });
    canceller.start(100);
    form->BitBtn2->click();
    canceller.stop();
    scratch->exec(
        {QStringLiteral("drop view posturi"), QStringLiteral("alter table posturi_old rename to posturi")});

    // The cancel, raised on a thread of the database's, reaches the report as
    // a cancel: the engine's words, the type the report has always named.
    ASSERT_EQ(boxes.shown.size(), 1);
    const QString report = boxes.shown[0];
    const QString words =
        file ? QStringLiteral("interrupted") : QStringLiteral("canceling statement due to user request");
    // A server's words come as it gives them ("ERROR:  ...", its code after them).
    EXPECT_TRUE(report.startsWith(QStringLiteral("plain: ")));
    EXPECT_TRUE(report.section(QStringLiteral("\nType: "), 0, 0).contains(words)) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\nType: DatabaseError\nFile: db/"))) << report.toStdString();
    EXPECT_TRUE(workbooks.opened.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportFromWindow, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return std::string(test::engineName(info.param)); });

} // namespace
