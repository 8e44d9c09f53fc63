// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// plataora --export FILE, run as a scheduled task runs it (no display), against
// the window's own refresh and export of the same folder: the same workbook,
// cell for cell and style for style, on every engine; and what it refuses.

#include "app/Unit1.h"
#include "app/language.h"
#include "data/dataset.h"
#include "tests/app/recording_boxes.h"
#include "tests/support/files_and_programs.h"
#include "tests/support/handed_over_workbooks.h"
#include "tests/support/tables_folder.h"
#include "tests/support/scratch_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace plataora;
using plataora::test::Engine;
using plataora::test::TablesKind;

namespace {

struct ProgramResult {
    int status = -1;
    QString said; // standard error, then standard output
};

/// The real program, without a display, in English unless told otherwise.
ProgramResult runWithoutDisplay(const QStringList& arguments, const char* language = "en")
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(language));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PLATAORA_PROGRAM), arguments);
    ProgramResult run;
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "the program did not end by itself";
        return run;
    }
    run.status = program.exitCode();
    run.said = QString::fromUtf8(program.readAllStandardError() + program.readAllStandardOutput());
    return run;
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

enum class Source { SQLite, PostgreSQL, Paradox, DBase };

const char* sourceName(Source source)
{
    switch (source) {
    case Source::SQLite: return "SQLite";
    case Source::PostgreSQL: return "PostgreSQL";
    case Source::Paradox: return "Paradox";
    case Source::DBase: return "DBase";
    }
    return "?";
}

/// A planner's working folder on one engine, with the reference rows and one
/// catalogue row allocated to no one.
class PlannerFolder {
public:
    explicit PlannerFolder(Source source)
        : database_(source == Source::PostgreSQL ? Engine::PostgreSQL : Engine::SQLite)
    {
        if (source == Source::SQLite || source == Source::PostgreSQL) {
            test::insertReferenceFixture(database_);
            database_.exec({QStringLiteral("insert into catalog_ore values (31, 10, 0, 'N', 2, 'CTI', 1, "
                                           "'Fizica', 2, 0, 0, 0, 3.25, 'G2', 'Matematica')")});
            QByteArray settings = "[ANTET]\r\nAcronim=FIESC\r\n";
            if (source == Source::PostgreSQL)
                settings += "[BAZA]\r\nConexiune=" + database_.connectionSetting().toUtf8() + "\r\n";
            database_.writeSettings(settings);
            folder_ = database_.workingDirectory();
            return;
        }
        // The same rows as tables beside Ravelis.ini; the dBASE folder's code
        // page named by the setting.
        test::insertTablesFixture(database_);
        const bool paradox = source == Source::Paradox;
        const TablesKind kind = paradox ? TablesKind::Paradox1250 : TablesKind::DBase852;
        test::writeTablesFolder(kind, database_.sqliteFile(), tables_.filePath(QStringLiteral("Tabele")));
        QByteArray settings = "[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune="
            + (test::tablesSettingPrefix(kind) + QStringLiteral(":Tabele")).toUtf8() + "\r\n";
        if (!paradox)
            settings += "CodePage=852\r\n";
        writeFile(tables_.filePath(QStringLiteral("Ravelis.ini")), settings);
        folder_ = tables_.path();
    }
    QString path() const { return folder_; }

private:
    test::ScratchDatabase database_;
    QTemporaryDir tables_;
    QString folder_;
};

/// The window's refresh and export of a folder, with the workbook it hands over.
struct WindowRun {
    QStringList boxes;
    std::string workbook; // read back; empty where none was handed over
    int records = 0;
    int unallocated = 0;
    double hours = 0;
};

WindowRun refreshAndExportInTheWindow(const QString& folder)
{
    test::HandedOverWorkbooks workbooks;
    WindowRun out;
    {
        test::RecordingBoxes boxes;
        TForm1 form{QDir(folder)};
        form.show();
        form.BitBtn1->click();
        form.BitBtn2->click();
        out.boxes = boxes.shown;
        if (form.Query1->isOpen() && form.Query2->isOpen()) {
            out.records = form.Query2->recordCount();
            out.unallocated = form.Query1->recordCount();
            const int hours = form.Query2->fieldIndex(QStringLiteral("oreconv"));
            for (int row = 0; row < out.records; ++row)
                out.hours += form.Query2->valueAt(row, hours).toDouble();
        }
    }
    for (const auto& file : workbooks.opened)
        out.workbook = test::readBack(file);
    return out;
}

int countOf(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

class ExportWithoutWindow : public ::testing::TestWithParam<Source> {
protected:
    void SetUp() override { PLATAORA_SKIP_UNLESS_POSTGRES_FOR(GetParam() == Source::PostgreSQL); }
};

TEST_P(ExportWithoutWindow, WritesTheWindowsWorkbookAndSaysWhatItHolds)
{
    const PlannerFolder planner(GetParam());
    const WindowRun window = refreshAndExportInTheWindow(planner.path());
    ASSERT_TRUE(window.boxes.isEmpty()) << window.boxes.join('\n').toStdString();
    ASSERT_FALSE(window.workbook.empty());
    ASSERT_GT(window.records, 0);

    // A name with letters outside every ANSI code page, and a space.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("Plată orară ș ț.xlsx"));
    const ProgramResult run = runWithoutDisplay({"--export", file, planner.path()});
    ASSERT_EQ(run.status, 0) << run.said.toStdString();
    EXPECT_EQ(test::readBack(std::filesystem::path(file.toStdU16String())), window.workbook);
    // Nothing but the workbook is left beside it.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Plată orară ș ț.xlsx"});

    // The log's line: the persons are the sheet's totals rows.
    const int persons = countOf(window.workbook, ": text \"Total\"");
    const QString summary = QStringLiteral("plataora: %1 written: %2 records, %3 persons, %4 hours in total, "
                                           "%5 unallocated catalogue rows\n")
                                .arg(file)
                                .arg(window.records)
                                .arg(persons)
                                .arg(QString::number(window.hours, 'f', 2))
                                .arg(window.unallocated);
    EXPECT_TRUE(run.said.startsWith(summary)) << run.said.toStdString() << "\nexpected: " << summary.toStdString();
    const QString warning = QStringLiteral("plataora: warning: %1 rows of the catalogue are allocated to no one")
                                .arg(window.unallocated);
    EXPECT_EQ(run.said.contains(warning), window.unallocated > 0) << run.said.toStdString();
    // Not a terminal: no progress line.
    EXPECT_FALSE(run.said.contains("under way")) << run.said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportWithoutWindow,
                         ::testing::Values(Source::SQLite, Source::PostgreSQL, Source::Paradox, Source::DBase),
                         [](const auto& info) { return std::string(sourceName(info.param)); });

TEST(ExportWithoutWindowRefusals, FileAndCommandLineMistakesLeaveNoFile)
{
    const PlannerFolder planner(Source::SQLite);
    struct Case {
        const char* name;
        QStringList arguments; // %1: the output folder, %2: the planner's folder
        int status;
        QString says; // the start of what is said; %1 the output folder
        /// What the output folder holds before the run ("old.xlsx" holds "old").
        QStringList before = {};
        /// What it holds after: the names, and whether old.xlsx still holds "old".
        QStringList after = {};
        bool oldKept = true;
    };
    const Case cases[] = {
        {"existing file", {"--export", "%1/old.xlsx", "%2"}, 2,
         "plataora: %1/old.xlsx exists already: add --force to replace it\nTry 'plataora --help'",
         {"old.xlsx"}, {"old.xlsx"}},
        {"existing file replaced", {"--force", "--export", "%1/old.xlsx", "%2"}, 0,
         "plataora: %1/old.xlsx written: ", {"old.xlsx"}, {"old.xlsx"}, false},
        {"a folder", {"--export=%1/book.xlsx", "%2"}, 2,
         "plataora: %1/book.xlsx is a folder: name the workbook file to write in it", {"book.xlsx/"},
         {"book.xlsx"}},
        {"a missing folder", {"--export", "%1/missing/book.xlsx", "%2"}, 2,
         "plataora: There is no folder %1/missing to write the workbook in"},
        // The writer cannot make its temporary file: nothing is left under the
        // name, and what stood in the way stays.
        {"temporary name taken", {"--export", "%1/book.xlsx", "%2"}, 1,
         "plataora: The workbook could not be saved as \"%1/book.xlsx\": ",
         {"book.xlsx.part/", "book.xlsx.part/kept"}, {"book.xlsx.part"}},
        {"no database", {"--export", "%1/book.xlsx", "%1"}, 1,
         "plataora: There is no teaching-load database in %1: neither Ravelis.db nor Ravelis.ini is there."},
        {"force alone", {"--force", "%2"}, 2, "plataora: --force goes only with --export\nTry"},
        {"no file named", {"%2", "--export"}, 2, "plataora: --export needs the name of the workbook file to write"},
        {"empty name", {"--export=", "%2"}, 2, "plataora: the workbook file's name is empty"},
        {"in Romanian", {"--language", "ro", "--export", "%1/old.xlsx", "%2"}, 2,
         "plataora: %1/old.xlsx există deja", {"old.xlsx"}, {"old.xlsx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        for (const QString& name : c.before) {
            if (name.endsWith('/'))
                ASSERT_TRUE(QDir(out.path()).mkpath(name));
            else
                writeFile(out.filePath(name), "old");
        }
        QStringList arguments;
        for (const QString& argument : c.arguments)
            arguments.append(QString(argument).replace("%1", out.path()).replace("%2", planner.path()));
        const ProgramResult run = runWithoutDisplay(arguments);
        EXPECT_EQ(run.status, c.status) << run.said.toStdString();
        const QString says = QString(c.says).replace("%1", out.path());
        // libxlsxwriter may say a line of its own first.
        EXPECT_TRUE(run.said.contains(says)) << run.said.toStdString() << "\nexpected: " << says.toStdString();
        EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), c.after);
        if (c.before.contains("old.xlsx")) {
            EXPECT_EQ(test::readFile(std::filesystem::path(out.filePath("old.xlsx").toStdU16String())) == "old",
                      c.oldKept);
        }
    }
}

// A full disk: the program runs in a mount namespace of its own, where the
// workbook's folder is a small file system already nearly full. It says why
// in the system's words, and leaves nothing behind.
TEST(ExportWithoutWindowRefusals, AFullDiskLeavesNoFileAndSaysSo)
{
#ifdef Q_OS_LINUX
    const PlannerFolder planner(Source::SQLite);
    QTemporaryDir out;
    // Root mounts in a namespace of its own; anyone else as root of a user
    // namespace, where the system allows those.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=16k tmpfs \"$1\" || exit 77\n"
        "dd if=/dev/zero of=\"$1/filler\" bs=1k count=10 2>/dev/null\n"
        "\"$2\" --export \"$1/book.xlsx\" \"$3\"\n"
        "status=$?\n"
        "ls -A \"$1\" >&2\n"
        "exit $status\n");
    QStringList arguments;
    if (::geteuid() != 0)
        arguments << QStringLiteral("--map-root-user");
    arguments << QStringLiteral("--mount") << QStringLiteral("sh") << QStringLiteral("-c") << script
              << QStringLiteral("sh") << out.path() << QStringLiteral(PLATAORA_PROGRAM) << planner.path();
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("unshare"), arguments);
    if (!program.waitForStarted())
        GTEST_SKIP() << "unshare is missing";
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString said = QString::fromUtf8(program.readAllStandardError());
    if (program.exitCode() == 77 || said.contains(QStringLiteral("unshare: ")))
        GTEST_SKIP() << "no mount namespace of the test's own here: " << said.toStdString();
    EXPECT_EQ(program.exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("plataora: The workbook could not be saved as \"%1/book.xlsx\": "
                                             "No space left on device.\n")
                                  .arg(out.path())))
        << said.toStdString();
    // Only the filler is left on the full file system: no workbook, no part of one.
    EXPECT_TRUE(said.endsWith(QStringLiteral("\nfiller\n"))) << said.toStdString();
#else
    GTEST_SKIP() << "mount namespaces are Linux's";
#endif
}

// A failed run says on standard error what the window's box says, in the language chosen.
TEST(ExportWithoutWindowRefusals, FailuresAreWordedAsTheWindowsBox)
{
    QTemporaryDir empty;
    // The acronym cannot be a sheet's name: the export fails after the refresh.
    test::ScratchDatabase badAcronym(Engine::SQLite);
    test::insertReferenceFixture(badAcronym);
    badAcronym.writeSettings("[ANTET]\r\nAcronim=FIE/SC\r\n");
    for (const auto& [language, code] :
         {std::pair{app::Language::English, "en"}, std::pair{app::Language::Romanian, "ro"}}) {
        app::useLanguage(language);
        for (const QString& folder : {empty.path(), badAcronym.workingDirectory()}) {
            SCOPED_TRACE(folder.toStdString() + " " + code);
            const WindowRun window = refreshAndExportInTheWindow(folder);
            // The window's first box; after a failed refresh it shows a second
            // for the export, which the command line does not try.
            ASSERT_FALSE(window.boxes.isEmpty());
            const QString boxText = window.boxes[0].section(QStringLiteral(": "), 1);
            QTemporaryDir out;
            const QString file = out.filePath(QStringLiteral("book.xlsx"));
            const ProgramResult run = runWithoutDisplay({"--language", code, "--export", file, folder});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.said, QStringLiteral("plataora: ") + boxText + QLatin1Char('\n'));
            EXPECT_FALSE(QFileInfo::exists(file));
        }
    }
    app::useLanguage(app::Language::English);
}

} // namespace
