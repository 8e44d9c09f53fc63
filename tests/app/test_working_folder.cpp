// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line, the folder the program works in, and what a refresh says
// when that folder holds nothing to report on.

#include "app/Unit1.h"
#include "app/command_line.h"
#include "common/error.h"
#include "tests/app/recording_boxes.h"
#include "tests/support/scratch_database.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plataora;
using app::CommandLine;

namespace {

struct ParseCase {
    QStringList arguments; // after the program's name
    CommandLine::Action action;
    CommandLine::Folder folder = CommandLine::Folder::Current;
    QString givenFolder = {};
    QString error = {};
    std::optional<app::Language> language = {};
};

TEST(CommandLineParse, ReadsFolderOptionsAndMistakes)
{
    using A = CommandLine::Action;
    using F = CommandLine::Folder;
    const ParseCase cases[] = {
        {{}, A::Run, F::Current},
        {{"/srv/planning"}, A::Run, F::Given, "/srv/planning"},
        {{"relative folder"}, A::Run, F::Given, "relative folder"},
        {{"--data-folder"}, A::Run, F::DataFolder},
        // "--" lets a folder's name start with a dash.
        {{"--", "--help"}, A::Run, F::Given, "--help"},
        {{"-"}, A::Run, F::Given, "-"},
        {{"--help"}, A::Help},
        {{"-h"}, A::Help},
        {{"--version"}, A::Version},
        // Help wins over everything else, even a mistake, as command-line programs do.
        {{"--version", "--help"}, A::Help},
        {{"--bogus", "a", "b", "--help"}, A::Help},
        {{"folder", "--version"}, A::Version},
        {{"--bogus"}, A::Fail, F::Current, {}, "unknown option '--bogus'"},
        {{"--data-folder=x"}, A::Fail, F::Current, {}, "unknown option '--data-folder=x'"},
        {{"a", "b"}, A::Fail, F::Current, {}, "one folder at most, not 2"},
        {{"--data-folder", "a"}, A::Fail, F::Current, {}, "either a folder or --data-folder, not both"},
        {{""}, A::Fail, F::Current, {}, "the folder's name is empty"},
        // The language goes beside anything else, and a wrong one is refused first.
        {{"--language", "ro", "folder"}, A::Run, F::Given, "folder", {}, app::Language::Romanian},
        {{"--language=en", "--help"}, A::Help, F::Current, {}, {}, app::Language::English},
        {{"--language=ro_RO.UTF-8"}, A::Run, F::Current, {}, {}, app::Language::Romanian},
        {{"--language", "de"}, A::Fail, F::Current, {}, "unknown language 'de': the program speaks en (English) and ro (Romanian)"},
        {{"--bogus", "--language=fr"}, A::Fail, F::Current, {}, "unknown language 'fr': the program speaks en (English) and ro (Romanian)"},
        {{"--language"}, A::Fail, F::Current, {}, "--language needs a language: en or ro"},
        // After "--" it is a folder's name.
        {{"--", "--language"}, A::Run, F::Given, "--language"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine got = app::parseCommandLine(QStringList{"plataora"} + c.arguments);
        EXPECT_EQ(got.action, c.action);
        EXPECT_EQ(got.folder, c.folder);
        EXPECT_EQ(got.givenFolder, c.givenFolder);
        EXPECT_EQ(QString::fromStdString(got.error.english()), c.error);
        EXPECT_EQ(got.language, c.language);
    }
}

TEST(CommandLineParse, ToolkitTakesOnlyItsOwnOptionsBeforeTheEnd)
{
    struct Case {
        QStringList arguments; // after the program's name
        QStringList toolkit;
        QStringList ours;
    };
    const Case cases[] = {
        {{"-platform", "offscreen", "planning"}, {"-platform", "offscreen"}, {"planning"}},
        {{"-style=fusion", "-reverse", "-x"}, {"-style=fusion", "-reverse"}, {"-x"}},
        // After "--" everything is the program's: a folder named like an option.
        {{"--", "-reverse"}, {}, {"--", "-reverse"}},
        {{"-reverse", "--", "-platform", "x"}, {"-reverse"}, {"--", "-platform", "x"}},
        // An option that lacks its value is left to the program, which refuses it.
        {{"-style"}, {}, {"-style"}},
        {{"--data-folder", "--help"}, {}, {"--data-folder", "--help"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const app::ToolkitSplit got = app::splitToolkitOptions(QStringList{"plataora"} + c.arguments);
        EXPECT_EQ(got.toolkit, QStringList{"plataora"} + c.toolkit);
        EXPECT_EQ(got.ours, QStringList{"plataora"} + c.ours);
    }
}

// Mistakes are told in the terminal before the window system is reached: on a
// machine without a display the toolkit would abort first.
TEST(CommandLineProgram, MistakesAreToldWithoutADisplay)
{
    struct Case {
        QStringList arguments;
        int status;
        QString says; // %1: the scratch folder
        const char* language = "en";
        /// A folder made in the scratch folder, its name as printf writes it
        /// (bytes that are no UTF-8 text), given as the last argument...
        const char* folderBytes = nullptr;
        /// ...or started in.
        bool startedInside = false;
    };
    const Case cases[] = {
        {{"-x"}, 2, "plataora: unknown option '-x'"},
        // In the system's language, or the one the command line chooses.
        {{"-x"}, 2, "plataora: opțiune necunoscută „-x”\nÎncercați „plataora --help”", "ro_RO:en"},
        {{"--language", "ro", "/nonexistent"}, 2, "plataora: Nu există folderul /nonexistent", "en"},
        {{"-x"}, 2, "plataora: unknown option '-x'", "de_DE"},
        {{"--language=xx"}, 2, "plataora: unknown language 'xx'", "en"},
        {{"/nonexistent"}, 2, "plataora: There is no folder /nonexistent"},
        {{"--", "-reverse"}, 2, "plataora: There is no folder -reverse"},
        {{"a", "b"}, 2, "plataora: one folder at most, not 2"},
        {{"--version"}, 0, "plataora " PLATAORA_TEST_VERSION},
        // A folder that is there: the window cannot open without a display.
        {{"/"}, 2, "plataora: The window needs a display, and there is none: neither DISPLAY nor WAYLAND_DISPLAY is set."},
        {{"--language", "ro", "/"}, 2, "plataora: Fereastra are nevoie de un ecran, iar acesta lipsește"},
        {{"--data-folder"}, 2, "plataora: The window needs a display"},
        // A folder named in Latin-1, not UTF-8: its name as its bytes are.
        {{}, 2, "plataora: The name of the folder caf\\xE9 is not UTF-8 text", "en", "caf\\351"},
        {{}, 2, "plataora: The name of the folder %1/caf\\xE9/sub is not UTF-8 text", "en", "caf\\351/sub", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + " LANGUAGE=" + c.language);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        program.setProcessEnvironment(environment);
        QTemporaryDir scratch;
        if (c.folderBytes) {
            // Names with such bytes pass only through the shell: Qt's own are Unicode.
            const QString folder = QString::fromLatin1(c.folderBytes);
            program.start(QStringLiteral("/bin/sh"),
                          QStringList{"-c",
                                      "cd \"$1\" && name=$(printf \"$2\") && mkdir -p \"$name\" && shift 2 && "
                                      "if [ \"$0\" = inside ]; then cd \"$name\" && exec \"$@\"; "
                                      "else exec \"$@\" \"$name\"; fi",
                                      c.startedInside ? "inside" : "given", scratch.path(), folder,
                                      QStringLiteral(PLATAORA_PROGRAM)}
                              + c.arguments);
        } else {
            program.start(QStringLiteral(PLATAORA_PROGRAM), c.arguments);
        }
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.status);
        const QString said =
            QString::fromUtf8(program.readAllStandardError() + program.readAllStandardOutput());
        const QString says = c.says.contains("%1") ? c.says.arg(scratch.path()) : c.says;
        EXPECT_TRUE(said.startsWith(says)) << said.toStdString();
    }
}

TEST(CommandLineParse, HelpAndVersionTexts)
{
    const QString help = app::usageText("plataora");
    EXPECT_TRUE(help.startsWith("Usage: plataora [FOLDER]\n")) << help.toStdString();
    for (const char* word : {"--data-folder", "--help", "--version", "Ravelis.db", "Ravelis.ini"})
        EXPECT_TRUE(help.contains(word)) << word;
    EXPECT_TRUE(help.contains(app::defaultDataFolder()));
    EXPECT_TRUE(help.endsWith('\n'));
    const QString version = app::versionText("plataora");
    EXPECT_TRUE(version.startsWith("plataora " PLATAORA_TEST_VERSION "\n")) << version.toStdString();
    EXPECT_TRUE(version.contains("GNU GPL version 3 or later")) << version.toStdString();
    EXPECT_TRUE(version.endsWith('\n'));
}

/// Points the desktop's documents folder into a scratch home for one test.
class ScratchDesktop {
public:
    ScratchDesktop()
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
            saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    }
    ~ScratchDesktop()
    {
        for (const auto& [name, wasSet, value] : saved_) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    /// Writes the desktop's list of user folders with the documents folder given.
    void setDocumentsFolder(const QString& line)
    {
        QDir(home.path()).mkpath(".config");
        QFile file(home.path() + "/.config/user-dirs.dirs");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# written by the test\nXDG_DOCUMENTS_DIR=\"" + line.toUtf8() + "\"\n");
    }
    QTemporaryDir home;

private:
    struct Saved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> saved_;
};

/// What refusing the command line's folder says; "no error" where it is taken.
std::string refusalOf(const CommandLine& commandLine)
{
    try {
        app::workingFolderFor(commandLine);
    } catch (const Error& e) {
        return e.message();
    }
    return "no error";
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(WorkingFolder, DataFolderIsMadeUnderTheDocumentsFolderAndLeftEmpty)
{
    ScratchDesktop desktop;
    desktop.setDocumentsFolder("$HOME/Dokumente");
    const QString expected = desktop.home.path() + "/Dokumente/Plataora";
    EXPECT_EQ(app::defaultDataFolder(), expected);
    ASSERT_FALSE(QFileInfo::exists(expected));

    CommandLine commandLine;
    commandLine.folder = CommandLine::Folder::DataFolder;
    EXPECT_EQ(app::workingFolderFor(commandLine).absolutePath(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(entriesOf(expected), QStringList());

    // A second start finds it, and what the planner put there stays as it is.
    QFile mine(expected + "/Ravelis.ini");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("[ANTET]\nAcronim=FIESC\n");
    mine.close();
    EXPECT_EQ(app::workingFolderFor(commandLine).absolutePath(), expected);
    EXPECT_EQ(entriesOf(expected), QStringList({"Ravelis.ini"}));
}

TEST(WorkingFolder, DataFolderWithoutADesktopListIsUnderHome)
{
    ScratchDesktop desktop;
    EXPECT_EQ(app::defaultDataFolder(), desktop.home.path() + "/Documents/Plataora");
}

TEST(WorkingFolder, DataFolderThatCannotBeMadeIsReported)
{
    ScratchDesktop desktop;
    desktop.setDocumentsFolder("$HOME/Documents");
    QDir(desktop.home.path()).mkpath("Documents");
    CommandLine commandLine;
    commandLine.folder = CommandLine::Folder::DataFolder;

    // Something that is not a folder stands where the data folder belongs.
    QFile blocker(desktop.home.path() + "/Documents/Plataora");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        app::workingFolderFor(commandLine);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
                  "The data folder " + blocker.fileName().toStdString() + " is a file, not a folder");
    }

    // The documents folder is itself a file: the data folder cannot be made under it.
    ASSERT_TRUE(blocker.remove());
    desktop.setDocumentsFolder("$HOME/Documents/notes.txt");
    QFile notes(desktop.home.path() + "/Documents/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    try {
        app::workingFolderFor(commandLine);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "Cannot make the data folder " + notes.fileName().toStdString() + "/Plataora");
    }
}

TEST(WorkingFolder, DataFolderWithoutAHomeOrBehindABrokenLinkIsRefused)
{
    ScratchDesktop desktop;
    desktop.setDocumentsFolder("$HOME/Documents");
    QDir(desktop.home.path()).mkpath("Documents");
    CommandLine commandLine;
    commandLine.folder = CommandLine::Folder::DataFolder;
    const auto refusal = [&] { return refusalOf(commandLine); };
    // A link left by "ln -s" to a folder since moved away.
    const QString link = desktop.home.path() + "/Documents/Plataora";
    ASSERT_TRUE(QFile::link(desktop.home.path() + "/moved away", link));
    EXPECT_EQ(refusal(),
              "The data folder " + link.toStdString() + " is a link to " + desktop.home.path().toStdString()
                  + "/moved away, which does not exist: make that folder, or remove the link");
    EXPECT_FALSE(QFileInfo::exists(desktop.home.path() + "/moved away"));

    const QByteArray home = qgetenv("HOME");
    qunsetenv("HOME");
    EXPECT_NE(refusal().find("HOME is not set"), std::string::npos);
    qputenv("HOME", home);
    EXPECT_FALSE(QFileInfo::exists("/Documents/Plataora"));
}

TEST(WorkingFolder, GivenFolderIsMadeAbsoluteOrRefused)
{
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath("planning 2026");
    QFile file(scratch.path() + "/plain.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(scratch.path()));

    const auto folderFor = [](const QString& given) {
        CommandLine commandLine;
        commandLine.folder = CommandLine::Folder::Given;
        commandLine.givenFolder = given;
        return app::workingFolderFor(commandLine).absolutePath();
    };
    const auto refusal = [&](const QString& given) {
        CommandLine commandLine;
        commandLine.folder = CommandLine::Folder::Given;
        commandLine.givenFolder = given;
        return refusalOf(commandLine);
    };
    EXPECT_EQ(folderFor("planning 2026"), scratch.path() + "/planning 2026");
    EXPECT_EQ(folderFor(scratch.path() + "/planning 2026/"), scratch.path() + "/planning 2026");
    EXPECT_EQ(refusal("missing"), "There is no folder missing");
    EXPECT_EQ(refusal("plain.txt"), "plain.txt is not a folder");
    EXPECT_EQ(app::workingFolderFor(CommandLine{}).absolutePath(), scratch.path());
    QDir::setCurrent(before);
}

// What a refresh says, by what the working folder holds.
struct FolderCase {
    const char* name;
    std::function<void(const test::ScratchDatabase&)> arrange;
    /// The error box after a refresh; empty where the reports fill.
    QString says;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

const QString kNeither =
    QStringLiteral("error: There is no teaching-load database in %1: neither Ravelis.db nor Ravelis.ini is "
                   "there. Put the database there as Ravelis.db, or a Ravelis.ini whose section [BAZA] names "
                   "the database in its Conexiune key.");

class RefreshInFolder : public ::testing::TestWithParam<FolderCase> { };

TEST_P(RefreshInFolder, SaysWhereItLookedAndWhatBelongsThere)
{
    test::ScratchDatabase scratch(test::Engine::SQLite);
    test::insertReferenceFixture(scratch);
    const QString folder = scratch.workingDirectory();
    ASSERT_EQ(QFileInfo(scratch.sqliteFile()).fileName(), "Ravelis.db");
    scratch.writer().close();
    GetParam().arrange(scratch);

    test::RecordingBoxes boxes;
    TForm1 form{QDir(folder)};
    form.BitBtn1->click();
    const QString says = GetParam().says.contains("%1") ? GetParam().says.arg(folder) : GetParam().says;
    if (says.isEmpty()) {
        EXPECT_EQ(boxes.shown, QStringList());
        EXPECT_EQ(form.DBGrid2->model()->rowCount(), 7);
    } else {
        EXPECT_EQ(boxes.shown, QStringList({says}));
        EXPECT_FALSE(form.Query1->isOpen());
    }
}

const FolderCase kFolderCases[] = {
    {"Empty", [](const test::ScratchDatabase& s) { QFile::remove(s.sqliteFile()); }, kNeither},
    // A folder of that name is not the database either.
    {"DatabaseNameIsAFolder",
     [](const test::ScratchDatabase& s) {
         QFile::remove(s.sqliteFile());
         QDir().mkdir(s.sqliteFile());
     },
     "error: Cannot open the database file %1/Ravelis.db: it is not a file."},
    {"DatabaseOnly", [](const test::ScratchDatabase&) {}, {}},
    // The settings file, in any letter case, says where the database is.
    {"SettingsOnlyNamingTheDatabaseElsewhere",
     [](const test::ScratchDatabase& s) {
         QFile::rename(s.sqliteFile(), s.workingDirectory() + "/catalog.sqlite");
         writeFile(s.workingDirectory() + "/RAVELIS.INI", "[BAZA]\r\nConexiune=catalog.sqlite\r\n");
     },
     {}},
    // A settings file without the database keeps the message that names the missing file.
    {"SettingsOnlyWithoutADatabase",
     [](const test::ScratchDatabase& s) {
         QFile::remove(s.sqliteFile());
         writeFile(s.workingDirectory() + "/ravelis.ini", "[ANTET]\r\nAcronim=FIESC\r\n");
     },
     "error: Cannot open the database file %1/Ravelis.db: the file does not exist."},
};

INSTANTIATE_TEST_SUITE_P(Holding, RefreshInFolder, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
