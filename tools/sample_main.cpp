// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// plataora-sample: writes a realistic teaching-load database for trying out and
// measuring the program.
#include "common/error.h"
#include "tools/sample_connection.h"
#include "tools/sample_data.h"
#include "tools/sample_schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTextStream>

#include <cstdio>

using namespace plataora;

namespace {

// Prints the message and the usage text to err and returns 2 for main to pass on as the exit code.
// A database failure ends with 1 instead, so a script can tell a mistyped call from an engine that
// refused the work.
int usageError(QTextStream& err, const QString& message)
{
    err << "plataora-sample: " << message << "\n"
        << "usage: plataora-sample (--sqlite FILE | --postgres CONNINFO) [--entries N | --demo] [--seed S] "
           "[--no-indexes]\n"
           "       plataora-sample --columns\n";
    return 2;
}

} // namespace

// Checks the whole command line before a connection is opened, so a call with a wrong option
// leaves an existing database as it was. Only the last part, from the connection name on, touches
// the engine.
int main(int argc, char* argv[])
{
    // Must exist before the parsing below, because QCoreApplication::arguments() reads from it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plataora-sample"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a sample teaching-load database (the tables are "
                                                    "dropped and created again)."));
    parser.addHelpOption();
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("SQLite file to write."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption postgres(QStringLiteral("postgres"),
                                      QStringLiteral("PostgreSQL connection: \"key=value ...\" or "
                                                     "postgresql:// URI; the database must exist."),
                                      QStringLiteral("CONNINFO"));
    const QCommandLineOption entries(QStringLiteral("entries"),
                                     QStringLiteral("Catalogue entries; staff and positions in proportion."),
                                     QStringLiteral("N"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("One faculty of about forty persons (the default)."));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed; the same seed, the same data."), QStringLiteral("S"),
                                  QStringLiteral("1"));
    const QCommandLineOption noIndexes(QStringLiteral("no-indexes"),
                                       QStringLiteral("Leave the indexes out."));
    const QCommandLineOption columns(QStringLiteral("columns"),
                                     QStringLiteral("Print the tables' columns as JSON, for the writers of "
                                                    "the test tables, and write nothing."));
    parser.addOptions({sqlite, postgres, entries, demo, seed, noIndexes, columns});
    // parse() only reports a failure, where process() would print its own message and exit. This
    // keeps errors on the path through usageError(), but it also means that --help has to be
    // handled by hand just below.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(err, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(err, QStringLiteral("unexpected argument ") + parser.positionalArguments().first());
    // Comes before the check for a target, since printing the columns needs neither --sqlite nor
    // --postgres.
    if (parser.isSet(columns)) {
        out << sample::columnsDescription() << "\n";
        return 0;
    }
    // The two flags are equal both when neither option is given and when both are, so one
    // comparison rejects either mistake.
    if (parser.isSet(sqlite) == parser.isSet(postgres))
        return usageError(err, QStringLiteral("give exactly one of --sqlite and --postgres"));
    if (parser.isSet(entries) && parser.isSet(demo))
        return usageError(err, QStringLiteral("--entries and --demo exclude each other"));

    sample::SampleOptions options;
    // The demo follows from the absence of --entries. --demo by itself therefore changes nothing
    // and matters only for the conflict check above.
    options.demo = !parser.isSet(entries);
    if (parser.isSet(entries)) {
        bool ok = false;
        options.entries = parser.value(entries).toLongLong(&ok);
        // Text that is no number, or one too large for 64 bits, clears ok. A value such as 0 or -5
        // converts well and is caught by the second test.
        if (!ok || options.entries < 1)
            return usageError(err, QStringLiteral("--entries needs a positive whole number"));
    }
    bool seedOk = false;
    // Without --seed the parser hands over the option's default, "1", so the conversion also works
    // when the option is missing.
    options.seed = parser.value(seed).toULongLong(&seedOk);
    if (!seedOk)
        return usageError(err, QStringLiteral("--seed needs a whole number"));
    options.indexes = !parser.isSet(noIndexes);

    const QString connectionName = QStringLiteral("plataora-sample");
    int status = 0;
    {
        try {
            QSqlDatabase db = parser.isSet(sqlite)
                ? sample::openSqlite(parser.value(sqlite), connectionName)
                : sample::openPostgres(parser.value(postgres), connectionName);
            // Started once the connection is open, so the time reported covers generate() alone.
            // 1530 ms is printed as 1.53 s.
            QElapsedTimer timer;
            timer.start();
            const sample::SampleCounts counts = sample::generate(db, options);
            const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
            out << "wrote " << counts.persons << " persons, " << counts.positions << " positions, "
                << counts.entries << " catalogue entries in " << QString::number(seconds, 'f', 2) << " s\n";
            db.close();
        } catch (const Error& e) {
            // Sets the status instead of returning, so that the connection is still removed below.
            err << "plataora-sample: " << QString::fromStdString(e.message()) << "\n";
            status = 1;
        }
    }
    // Qt wants no QSqlDatabase object left on a connection when it is removed. db lives inside the
    // try block, so it is gone by now on the normal path and after an Error alike.
    QSqlDatabase::removeDatabase(connectionName);
    return status;
}
