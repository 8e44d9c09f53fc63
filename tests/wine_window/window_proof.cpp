// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Linux side of the window's checks under Wine:
//   plataora-window-proof database FOLDER ACRONYM
//       writes the reference teaching load as FOLDER/Ravelis.db and a
//       Ravelis.ini naming ACRONYM, as a planner's working folder has them
//   plataora-window-proof postgresql ACRONYM -- COMMAND...
//       builds the reference teaching load in a new database on the test
//       server, runs COMMAND with PLATAORA_PROOF_DATABASE naming it, and drops it
//   plataora-window-proof compare WORKBOOK.xlsx ACRONYM
//       reads the workbook back with openpyxl and compares it with the sheet
//       the Linux tests expect from the same teaching load
//   plataora-window-proof tables FOLDER ACRONYM dbase|paradox|paradox852
//       writes the teaching load older tables hold (s and t with a cedilla,
//       blank hours, a memo) twice: as FOLDER/sqlite/Ravelis.db, and as a
//       planner's folder of tables FOLDER/tables/Tabele with its Ravelis.ini,
//       in code page 1250 (852 for paradox852), with the lock, net and index
//       files the old engine leaves beside its tables
//   plataora-window-proof same WORKBOOK.xlsx WORKBOOK.xlsx
//       reads both workbooks back and compares them whole
// Exit status 0 when all went well; what differed goes to standard error.

#include "tests/support/expected_sheet.h"
#include "tests/support/files_and_programs.h"
#include "tests/support/tables_folder.h"
#include "tests/support/scratch_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>

using namespace plataora;

namespace {

// The fixture helpers and the reader report through GoogleTest; outside a
// test their failures are collected here.
bool fixtureFailed() { return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed(); }

int makeDatabase(const QString& folder, const QByteArray& acronym)
{
    test::ScratchDatabase scratch(test::Engine::SQLite);
    test::insertReferenceFixture(scratch);
    if (fixtureFailed())
        return 1;
    scratch.writer().close();
    const QString target = folder + QStringLiteral("/Ravelis.db");
    QFile::remove(target);
    if (!QFile::copy(scratch.sqliteFile(), target)) {
        std::cerr << "cannot write " << target.toStdString() << "\n";
        return 1;
    }
    QFile settings(folder + QStringLiteral("/Ravelis.ini"));
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::cerr << "cannot write " << settings.fileName().toStdString() << "\n";
        return 1;
    }
    settings.write("[ANTET]\r\nAcronim=" + acronym + "\r\n");
    return 0;
}

int withPostgres(const QByteArray& acronym, QStringList command)
{
    test::ScratchDatabase scratch(test::Engine::PostgreSQL);
    test::insertReferenceFixture(scratch);
    if (fixtureFailed())
        return 1;
    // The database's name only: the caller knows how the program reaches the server.
    qputenv("PLATAORA_PROOF_DATABASE", scratch.connectionSetting().section(QLatin1Char('/'), -1).toUtf8());
    qputenv("PLATAORA_PROOF_ACRONYM", acronym);
    const QString program = command.takeFirst();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(program, command);
    if (!child.waitForStarted()) {
        std::cerr << "cannot start " << program.toStdString() << "\n";
        return 1;
    }
    child.waitForFinished(-1);
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

int compare(const QString& workbook, const std::string& acronym)
{
    const std::string written = test::readBack(workbook.toStdString());
    if (fixtureFailed())
        return 1;
    const std::vector<std::string> expected = test::referenceExportSheets(acronym);
    for (const std::string& sheet : expected) {
        if (written == sheet)
            return 0;
    }
    std::cerr << "the workbook differs from the expected sheet.\n--- written\n"
              << written << "--- expected\n"
              << expected[0];
    return 1;
}

bool writeSettings(const QString& folder, const QByteArray& text)
{
    QFile settings(folder + QStringLiteral("/Ravelis.ini"));
    if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::cerr << "cannot write " << settings.fileName().toStdString() << "\n";
        return false;
    }
    settings.write(text);
    return true;
}

int makeTables(const QString& folder, const QByteArray& acronym, const QString& kind)
{
    const std::map<QString, test::TablesKind> kinds = {
        {QStringLiteral("dbase"), test::TablesKind::DBase1250},
        {QStringLiteral("paradox"), test::TablesKind::Paradox1250},
        {QStringLiteral("paradox852"), test::TablesKind::Paradox852}};
    if (!kinds.contains(kind))
        return 2;
    const test::TablesKind tablesKind = kinds.at(kind);
    test::ScratchDatabase scratch(test::Engine::SQLite);
    test::insertTablesFixture(scratch);
    scratch.writer().close();
    const QString sqliteFolder = folder + QStringLiteral("/sqlite");
    const QString tablesFolder = folder + QStringLiteral("/tables");
    QDir().mkpath(sqliteFolder);
    QDir().mkpath(tablesFolder);
    QFile::remove(sqliteFolder + QStringLiteral("/Ravelis.db"));
    if (!QFile::copy(scratch.sqliteFile(), sqliteFolder + QStringLiteral("/Ravelis.db"))) {
        std::cerr << "cannot write " << sqliteFolder.toStdString() << "/Ravelis.db\n";
        return 1;
    }
    test::writeTablesFolder(tablesKind, scratch.sqliteFile(), tablesFolder + QStringLiteral("/Tabele"));
    // As the old engine's program leaves the folder while it is open beside us.
    test::addOldEngineFiles(tablesKind, tablesFolder + QStringLiteral("/Tabele"));
    if (fixtureFailed())
        return 1;
    const QByteArray heading = "[ANTET]\r\nAcronim=" + acronym + "\r\n";
    return writeSettings(sqliteFolder, heading)
            && writeSettings(tablesFolder,
                             heading + "[BAZA]\r\nConexiune=" + test::tablesSettingPrefix(tablesKind).toUtf8()
                                 + ":Tabele\r\n")
        ? 0
        : 1;
}

int same(const QString& first, const QString& second)
{
    const std::string a = test::readBack(first.toStdString());
    const std::string b = test::readBack(second.toStdString());
    if (fixtureFailed())
        return 1;
    if (a == b && !a.empty())
        return 0;
    std::cerr << "the workbooks differ.\n--- " << first.toStdString() << "\n"
              << a << "--- " << second.toStdString() << "\n"
              << b;
    return 1;
}

int usage()
{
    std::cerr << "usage: plataora-window-proof database FOLDER ACRONYM\n"
                 "       plataora-window-proof postgresql ACRONYM -- COMMAND [ARGUMENT...]\n"
                 "       plataora-window-proof compare WORKBOOK.xlsx ACRONYM\n"
                 "       plataora-window-proof tables FOLDER ACRONYM dbase|paradox|paradox852\n"
                 "       plataora-window-proof same WORKBOOK.xlsx WORKBOOK.xlsx\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("database"))
        return makeDatabase(args[1], args[2].toUtf8());
    if (args.size() >= 4 && args[0] == QLatin1String("postgresql") && args[2] == QLatin1String("--"))
        return withPostgres(args[1].toUtf8(), args.mid(3));
    if (args.size() == 3 && args[0] == QLatin1String("compare"))
        return compare(args[1], args[2].toStdString());
    if (args.size() == 4 && args[0] == QLatin1String("tables"))
        return makeTables(args[1], args[2].toUtf8(), args[3]);
    if (args.size() == 3 && args[0] == QLatin1String("same"))
        return same(args[1], args[2]);
    return usage();
}
