// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A planner's folder of Paradox or dBASE tables, refreshed and exported by
// clicking the window's buttons: the grids and the whole workbook must be
// those that the SQLite file with the same rows gives, and not one byte of the
// folder may change.

#include "app/Unit1.h"
#include "tests/app/recording_boxes.h"
#include "tests/support/files_and_programs.h"
#include "tests/support/handed_over_workbooks.h"
#include "tests/support/tables_folder.h"
#include "tests/support/scratch_database.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plataora;
using plataora::test::TablesKind;

namespace {

struct TablesCase {
    TablesKind kind;
    bool namedByKind; // "paradox:Tabele", or just "Tabele", told by the files' headers
    const char* codePageSetting = nullptr; // [BAZA] CodePage, where the planner names one
    int languageDriver = -1;               // a dBASE header's byte 29 as another program left it
};

void PrintTo(const TablesCase& c, std::ostream* out) { *out << test::tablesKindName(c.kind); }

/// One window's refresh and export: the grids' rows and the workbook read back.
struct Result {
    QStringList grid1;
    QStringList grid2;
    std::string workbook;
};

class TablesFolderExport : public ::testing::TestWithParam<TablesCase> {
protected:
    static QStringList rowsOf(const data::Dataset& q)
    {
        QStringList rows;
        for (int r = 0; r < q.rowCount(); ++r) {
            QStringList fields;
            for (int c = 0; c < q.fieldNames().size(); ++c)
                fields.append(data::Dataset::textOf(q.valueAt(r, c)));
            rows.append(fields.join(QLatin1Char('|')));
        }
        return rows;
    }

    Result refreshAndExport(const QString& workingDirectory)
    {
        TForm1 form{QDir(workingDirectory)};
        form.show();
        form.BitBtn1->click();
        form.BitBtn2->click();
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
        Result r;
        r.grid1 = rowsOf(*form.Query1);
        r.grid2 = rowsOf(*form.Query2);
        if (workbooks.opened.empty()) {
            ADD_FAILURE() << "no workbook was handed over";
            return r;
        }
        r.workbook = test::readBack(workbooks.opened.back());
        return r;
    }

    test::HandedOverWorkbooks workbooks;
    test::RecordingBoxes boxes;
};

TEST_P(TablesFolderExport, SameGridsAndWorkbookAsTheSqliteFileAndTheFolderUntouched)
{
    const TablesCase& c = GetParam();
    // The SQLite file, in a working folder of its own, with Romanian letters
    // of both cases in names: BĂLAN, lower-case â î ş ţ besides the fixture's.
    test::ScratchDatabase sqlite(test::Engine::SQLite);
    test::insertTablesFixture(sqlite);
    sqlite.exec({QStringLiteral("update personal set nume = 'BĂLAN Ana' where legom = 1"),
                 QStringLiteral("update personal set nume = 'cîrstea brânduşa-ţuţuianu' where legom = 2")});
    if (test::writtenByLibreOffice(c.kind))
        // Calc writes an empty number cell of a dBASE table as 0: the twin holds 0 there too.
        sqlite.exec({QStringLiteral("update catalog_ore set curs = coalesce(curs, 0), seminar = coalesce(seminar, 0), "
                                    "laborator = coalesce(laborator, 0), proiect = coalesce(proiect, 0), "
                                    "oreconv = coalesce(oreconv, 0)")});
    sqlite.writeSettings("[ANTET]\r\nAcronim=FIESC\r\n");

    // The same rows as tables, in the planner's folder beside Ravelis.ini.
    QTemporaryDir planner;
    const QString tables = QDir(planner.path()).filePath(QStringLiteral("Tabele"));
    test::writeTablesFolder(c.kind, sqlite.sqliteFile(), tables);
    if (c.languageDriver >= 0)
        for (const QFileInfo& file : QDir(tables).entryInfoList({QStringLiteral("*.dbf")}, QDir::Files)) {
            QFile f(file.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(29));
            ASSERT_TRUE(f.putChar(static_cast<char>(c.languageDriver)));
        }
    const QString setting = c.namedByKind ? test::tablesSettingPrefix(c.kind) + QStringLiteral(":Tabele")
                                          : QStringLiteral("Tabele");
    {
        QFile ini(QDir(planner.path()).filePath(QStringLiteral("Ravelis.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=" + setting.toUtf8() + "\r\n");
        if (c.codePageSetting != nullptr)
            ini.write(QByteArray("CodePage=") + c.codePageSetting + "\r\n");
    }
    const auto before = test::filesUnder(planner.path());

    const Result expected = refreshAndExport(sqlite.workingDirectory());
    const Result got = refreshAndExport(planner.path());
    ASSERT_EQ(workbooks.opened.size(), 2u);

    ASSERT_FALSE(expected.grid2.isEmpty());
    EXPECT_TRUE(expected.grid2.join('\n').contains(QStringLiteral("Ţăran Îlie")));
    EXPECT_TRUE(expected.grid2.join('\n').contains(QStringLiteral("cîrstea brânduşa-ţuţuianu")));
    EXPECT_EQ(got.grid1.join('\n').toStdString(), expected.grid1.join('\n').toStdString());
    EXPECT_EQ(got.grid2.join('\n').toStdString(), expected.grid2.join('\n').toStdString());
    EXPECT_EQ(got.workbook, expected.workbook);
    EXPECT_NE(expected.workbook.find("D14: text \"ŢĂRAN Îlie\""), std::string::npos) << expected.workbook;

    EXPECT_TRUE(test::filesUnder(planner.path()) == before) << "the planner's folder changed";
}

INSTANTIATE_TEST_SUITE_P(Writers, TablesFolderExport,
                         ::testing::Values(TablesCase{TablesKind::Paradox1250, true},
                                           TablesCase{TablesKind::Paradox852, false},
                                           TablesCase{TablesKind::DBase1250, false},
                                           TablesCase{TablesKind::DBase852, true},
                                           // LibreOffice names no code page: the texts decide.
                                           TablesCase{TablesKind::LibreOfficeDBase852, false},
                                           TablesCase{TablesKind::LibreOfficeDBase1250, true},
                                           TablesCase{TablesKind::LibreOfficeDBaseUtf8, false},
                                           // A header that says Windows-1250 over DOS 852 texts, mended by the setting.
                                           TablesCase{TablesKind::LibreOfficeDBase852, true, "852", 0xC8}),
                         [](const auto& info) {
                             return std::string(test::tablesKindName(info.param.kind))
                                 + (info.param.namedByKind ? "Named" : "ToldByHeaders")
                                 + (info.param.codePageSetting ? "WithCodePageSetting" : "");
                         });

} // namespace
