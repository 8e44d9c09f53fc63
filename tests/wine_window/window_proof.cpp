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
// Exit status 0 when all went well; what differed goes to standard error.

#include "tests/support/expected_sheet.h"
#include "tests/support/files_and_programs.h"
#include "tests/support/scratch_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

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

int usage()
{
    std::cerr << "usage: plataora-window-proof database FOLDER ACRONYM\n"
                 "       plataora-window-proof postgresql ACRONYM -- COMMAND [ARGUMENT...]\n"
                 "       plataora-window-proof compare WORKBOOK.xlsx ACRONYM\n";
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
    return usage();
}
