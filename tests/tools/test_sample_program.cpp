// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// plataora-sample, the program around the generator.
#include "db/teaching_load_tables.h"
#include "tests/tools/sample_test_support.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace plataora::sample::test {
namespace {

// What one run of the program left behind. exitCode stays at -1 when the program did not start,
// crashed or ran out of time; the tests expect 0, 1 or 2, so such a run fails their first
// comparison.
struct ProgramRun {
    int exitCode = -1;
    QString output;
};

// Starts the program under test with the arguments given and blocks until it ends. Both output
// streams come back as one text, so a test need not know which of them a message went to.
ProgramRun runProgram(const QStringList& arguments)
{
    QProcess process;
    process.setProgram(QStringLiteral(PLATAORA_SAMPLE_PROGRAM));
    process.setArguments(arguments);
    process.start();
    ProgramRun run;
    // The limit is 120000 ms, two minutes. waitForFinished() also gives false when the program
    // could not be started; in each of these cases the run goes back with its initial -1 and no
    // output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // Standard output comes first and standard error after it, whatever order they were written
    // in. The --columns test parses the whole text as JSON, so anything on standard error would
    // break that parse.
    run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return run;
}

class Program : public PerEngine { };

// Each case states one request twice, as command-line arguments and as SampleOptions, and fills
// two databases from them: one through the program, one through generate() in this process. The
// two forms have to be kept in step by hand.
TEST_P(Program, WritesWhatTheLibraryWrites)
{
    struct Case {
        const char* tag;
        QStringList arguments;
        SampleOptions options;
    };
    // What neither form mentions, such as the number of entries here, is left to the defaults on
    // both sides, so a default that differs between program and library shows up as well.
    SampleOptions demo;
    demo.demo = true;
    demo.seed = 5;
    demo.indexes = false;
    SampleOptions sized;
    sized.entries = 2500;
    sized.seed = 9;
    const Case cases[] = {
        {"demo",
         {QStringLiteral("--demo"), QStringLiteral("--seed"), QStringLiteral("5"),
          QStringLiteral("--no-indexes")},
         demo},
        {"sized",
         {QStringLiteral("--entries"), QStringLiteral("2500"), QStringLiteral("--seed"), QStringLiteral("9")},
         sized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const QString programTag = QStringLiteral("cli_") + QString::fromUtf8(c.tag);
        // Opened under the same tag that programTarget() gets below, so this connection reads the
        // database the program was told to fill.
        QSqlDatabase written = scratch().open(programTag);
        const ProgramRun run = runProgram(scratch().programTarget(programTag) + c.arguments);
        // Stops the test at a failed run, whose database would only add misleading differences.
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral(" catalogue entries"))) << run.output.toStdString();

        // The other prefix keeps the two results apart: the case "demo" uses cli_demo for the
        // program and lib_demo for the library.
        QSqlDatabase expected = scratch().open(QStringLiteral("lib_") + QString::fromUtf8(c.tag));
        generate(expected, c.options);
        EXPECT_EQ(contentHashes(written), contentHashes(expected));
        EXPECT_EQ(secondaryIndexes(written), secondaryIndexes(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Program, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// The cases cover a missing database, two databases at once, options that exclude each other,
// values out of range or not numbers, an unknown option and a stray argument. Those with a file
// share one path, which must still not exist after each run.
TEST(ProgramUsage, RefusesBadArgumentsBeforeTouchingTheDatabase)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("never.db"));
    const QStringList cases[] = {
        {},
        {QStringLiteral("--demo")},
        {QStringLiteral("--sqlite"), file, QStringLiteral("--postgres"), QStringLiteral("dbname=x")},
        {QStringLiteral("--sqlite"), file, QStringLiteral("--demo"), QStringLiteral("--entries"),
         QStringLiteral("10")},
        {QStringLiteral("--sqlite"), file, QStringLiteral("--entries"), QStringLiteral("0")},
        {QStringLiteral("--sqlite"), file, QStringLiteral("--entries"), QStringLiteral("many")},
        {QStringLiteral("--sqlite"), file, QStringLiteral("--seed"), QStringLiteral("-1")},
        {QStringLiteral("--sqlite"), file, QStringLiteral("--rows"), QStringLiteral("10")},
        {QStringLiteral("--sqlite"), file, QStringLiteral("extra")},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ProgramRun run = runProgram(arguments);
        // Status 2 means the arguments were refused; a database that cannot be opened gives 1, as
        // the next test checks.
        EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("usage:"))) << run.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// SQLite creates a missing file but not missing folders, so a path two folders deep in a fresh
// temporary folder cannot be opened.
TEST(ProgramUsage, ReportsADatabaseItCannotOpen)
{
    QTemporaryDir dir;
    const ProgramRun run =
        runProgram({QStringLiteral("--sqlite"), dir.filePath(QStringLiteral("missing/folder/x.db"))});
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("cannot open"))) << run.output.toStdString();
}

// The writers of the dBASE test tables, in Python, know the tables only from
// what the program prints: every table, key and column the program declares,
// in its order, a text's width as its type says it.
TEST(ProgramColumns, PrintsTheTablesAsTheProgramDeclaresThem)
{
    const ProgramRun run = runProgram({QStringLiteral("--columns")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    QJsonParseError error{};
    const QJsonDocument printed = QJsonDocument::fromJson(run.output.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.output.toStdString();
    const QJsonArray tables = printed.array();
    const std::vector<db::TeachingLoadTable>& declared = db::teachingLoadTables();
    // Tables are paired by position below, so the counts must agree first. Output that is valid
    // JSON but no array gives an empty array here and fails too.
    ASSERT_EQ(tables.size(), static_cast<qsizetype>(declared.size()));
    for (std::size_t t = 0; t < declared.size(); ++t) {
        const QJsonObject table = tables[static_cast<qsizetype>(t)].toObject();
        SCOPED_TRACE(declared[t].name);
        EXPECT_EQ(table[QStringLiteral("name")].toString(), QLatin1String(declared[t].name));
        EXPECT_EQ(table[QStringLiteral("key")].toString(), QLatin1String(declared[t].key));
        const QJsonArray columns = table[QStringLiteral("columns")].toArray();
        ASSERT_EQ(columns.size(), static_cast<qsizetype>(declared[t].columns.size()));
        for (std::size_t c = 0; c < declared[t].columns.size(); ++c) {
            const db::TeachingLoadColumn& expected = declared[t].columns[c];
            const QJsonObject column = columns[static_cast<qsizetype>(c)].toObject();
            const QString type = column[QStringLiteral("type")].toString();
            // A width that is missing or no integer becomes -1, which matches neither branch
            // below: a number column must print 0, and a text would have to be declared
            // varchar(-1). A printed width of 30 needs the type varchar(30).
            const int width = column[QStringLiteral("width")].toInt(-1);
            EXPECT_EQ(column[QStringLiteral("name")].toString(), QLatin1String(expected.name));
            EXPECT_EQ(type, QLatin1String(expected.sqlType));
            // A text's width is the one its type declares; a number has none.
            if (type.startsWith(QStringLiteral("varchar")))
                EXPECT_EQ(type, QStringLiteral("varchar(%1)").arg(width)) << expected.name;
            else
                EXPECT_EQ(width, 0) << expected.name;
        }
    }
}

} // namespace
} // namespace plataora::sample::test
