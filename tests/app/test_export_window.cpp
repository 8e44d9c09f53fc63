// Refresh then export, by clicking the window's buttons, on both engines; the
// workbook handed over is read back from its file by a real reader.

#include "app/Unit1.h"
#include "export/export_state.h"
#include "spreadsheet/objects/builtin_application.h"
#include "tests/app/recording_boxes.h"
#include "tests/support/expected_sheet.h"
#include "tests/support/files_and_programs.h"
#include "tests/support/scratch_database.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QProcess>
#include <QTableView>

#include <gtest/gtest.h>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::ScratchDatabase;
using plataora::test::dataRow;
using plataora::test::headingBlock;
using plataora::test::totalsRow;

namespace {

class ExportFromWindow : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        PLATAORA_SKIP_UNLESS_POSTGRES_FOR(GetParam() == Engine::PostgreSQL);
        spreadsheet::registerBuiltInApplication();
        spreadsheet::setWorkbookOpener([this](const std::filesystem::path& file, std::string&) {
            opened.push_back(file);
            return true;
        });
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
        spreadsheet::setWorkbookOpener({});
        for (const auto& file : opened)
            std::filesystem::remove_all(file.parent_path());
    }


    test::RecordingBoxes boxes;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TForm1> form;
    std::vector<std::filesystem::path> opened;
};

TEST_P(ExportFromWindow, RefreshThenExportHandsOverTheExpectedWorkbook)
{
    form->BitBtn1->click();
    // The grid is told where the walk over the records stopped, not of every step.
    QList<int> toldRows;
    QObject::connect(form->Query2, &data::Dataset::currentRowChanged, form.get(),
                     [&toldRows](int row) { toldRows.append(row); });
    form->BitBtn2->click();
    ASSERT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].filename(), "FIESC.xlsx");

    // The export leaves the grid on the summary's last record.
    EXPECT_EQ(toldRows, QList<int>{form->Query2->recordCount() - 1});
    EXPECT_EQ(form->DBGrid2->currentIndex().row(), form->Query2->recordCount() - 1);

    const std::string F = "FIESC";
    const std::string before = headingBlock(F)
        + dataRow(2, F, "101", "Prof.", "MARIN Ana", "Conf.", "1.25")
        + dataRow(3, F, "102", "Lect.", "MARIN Ana", "Lect.", "2")
        + totalsRow(4, F, "MARIN Ana", "Lect.", "14", 2, 3, "3.25")
        + dataRow(5, F, "102", "Lect.", "O'BRIEN Sean", "Asist.", "5")
        + totalsRow(6, F, "O'BRIEN Sean", "Asist.", "12", 5, 5, "5");
    const std::string after = totalsRow(9, F, "POPESCU Ion", "Prof.", "14.5", 7, 8, "9.5")
        + dataRow(10, F, "102", "Lect.", "IONESCU maria", "Lect.", "6")
        + totalsRow(11, F, "IONESCU maria", "Lect.", "", 10, 10, "6")
        + dataRow(12, F, "101", "Prof.", "ȘTEFĂNESCU Dan Ioan", "", "8")
        + totalsRow(13, F, "ȘTEFĂNESCU Dan Ioan", "", "", 12, 12, "8");
    // One position fed by two departments gives two rows whose order the
    // engine chooses.
    const std::string popescuA = dataRow(7, F, "101", "Prof.", "POPESCU Ion", "Prof.", "6.5")
        + dataRow(8, F, "101", "Prof.", "POPESCU Ion", "Prof.", "3");
    const std::string popescuB = dataRow(7, F, "101", "Prof.", "POPESCU Ion", "Prof.", "3")
        + dataRow(8, F, "101", "Prof.", "POPESCU Ion", "Prof.", "6.5");

    const std::string written = test::readBack(opened[0]);
    if (written != before + popescuA + after) {
        EXPECT_EQ(written, before + popescuB + after);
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
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone
    // The window is still usable: a refresh and an export now work.
    form->BitBtn1->click();
    form->BitBtn2->click();
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(opened.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportFromWindow,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return std::string(test::engineName(info.param)); });

} // namespace
