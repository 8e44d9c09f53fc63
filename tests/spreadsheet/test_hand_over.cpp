// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Showing the application hands the workbook over as an .xlsx file: what the
// file holds, as a real reader reads it, where it goes, and how failures are told.

#include "common/text_encoding.h"
#include "excel_session.h"
#include "spreadsheet/hand_over/desktop.h"
#include "spreadsheet/hand_over/workbook_opener.h"
#include "teaching_report.h"
#include "tests/support/files_and_programs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include <csignal>
#include <iterator>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plataora::spreadsheet::test {
namespace {

using namespace ::plataora::test;

namespace status = automation::status;
namespace fs = std::filesystem;

/// Records the files it is asked to open, and answers as told.
struct RecordingOpener {
    // Holds refused files too, since the path is recorded before the opener throws.
    std::vector<fs::path> opened;
    bool succeed = true;

    RecordingOpener()
    {
        // The opener keeps a pointer to this object, so the object must stay in place until its
        // destructor takes the opener away again.
        setWorkbookOpener([this](const fs::path& file) {
            opened.push_back(file);
            if (!succeed)
                throw Error("no spreadsheet program is installed");
        });
    }
    ~RecordingOpener() { setWorkbookOpener({}); }
};

// Gives the message of the Error that f throws, or an empty text when f throws nothing. An
// exception of another type passes through and fails the test.
std::string failureText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Automation);
        return e.message();
    }
    return {};
}

// The order of the members matters. The folder must exist before TMPDIR can name it, and the
// opener is in place before the session starts. Destruction runs backwards, so the session ends
// while its opener and its folder are still there.
class HandOver : public testing::Test {
protected:
    ScratchFolder temp;
    ScopedEnvironment tmpdir{"TMPDIR", temp.path().string()};
    RecordingOpener opener;
    ExcelSession excel;
};

TEST_F(HandOver, WritesTheWorkbookAReaderSeesAsTheApplicationHeldIt)
{
    const AutomationObject sheet = excel.addWorkbookSheet();
    writeTeachingReport(excel, sheet);
    // Checked before the hand-over, so that a difference found later in the file comes from
    // writing or reading it, not from filling the sheet.
    ASSERT_EQ(dumpOf(sheet), teachingReportDump());

    put(excel.app(), "Visible", Value::boolean(true));
    EXPECT_EQ(get(excel.app(), "Visible"), Value::boolean(true));
    ASSERT_EQ(opener.opened.size(), 1u);
    const fs::path file = opener.opened[0];
    EXPECT_EQ(file.filename(), fs::path(u8"Normă și ore țintă.xlsx"));
    // The workbook lies in a folder of its own, directly inside TMPDIR, hence two steps up.
    EXPECT_EQ(file.parent_path().parent_path(), temp.path());
    // The word struct is needed because stat also names the function called next.
    struct stat info { };
    ASSERT_EQ(stat(file.parent_path().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is the user's alone";

    EXPECT_EQ(readBack(file), teachingReportDump());

    // Already shown: nothing more is written or opened.
    put(excel.app(), "Visible", Value::boolean(true));
    EXPECT_EQ(opener.opened.size(), 1u);
}

/// Ends with a zip file's last record: the file was written to its end.
bool isWholeZipFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without a comment, a zip file's closing record is exactly 22 bytes long and starts with
    // these four, so in a file of 100 bytes they stand at offset 78. The size is tested first
    // because the subtraction would wrap around for a shorter file.
    return bytes.size() >= 22 && bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") == 0;
}

TEST_F(HandOver, AProgramStoppedWhileWritingLeavesNoWorkbookCutShort)
{
    // A sheet whose file takes a while to write, stopped by SIGTERM, as a
    // shutdown stops the program, the moment a file of the workbook's name is there.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child works on its own copy of the fixture but on the same folder on disk. It must leave
    // by _exit on every path: returning would run the fixture's destructors and the remaining
    // tests a second time.
    if (child == 0) {
        try {
            const AutomationObject sheet = excel.addWorkbookSheet();
            constexpr int rows = 150'000;
            std::vector<Value> values;
            values.reserve(rows * 4);
            // Each of the 600,000 texts is different, which keeps the file large and the writing
            // slow enough to be interrupted.
            for (int i = 0; i < rows * 4; ++i)
                values.push_back(Value::text("Popescu Ion " + std::to_string(i)));
            put(get(sheet, "Range", Value::text("A1:D" + std::to_string(rows))), "Value",
                Value::array(rows, 4, std::move(values)));
            put(excel.app(), "Visible", Value::boolean(true));
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    bool stopped = false;
    // With WNOHANG, waitpid gives 0 as long as the child runs. The loop therefore also goes on
    // after the signal and ends once the child is gone.
    while (waitpid(child, &status, WNOHANG) == 0) {
        usleep(500);
        std::error_code error;
        // The child changes these folders while they are being walked. The error_code forms turn
        // an entry that vanishes into the end of this pass instead of an exception, and the next
        // pass looks again.
        for (fs::recursive_directory_iterator it(temp.path(), error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() == ".xlsx" && !stopped) {
                kill(child, SIGTERM);
                stopped = true;
            }
        }
    }
    // The workbook may have come whole before the signal, or the program may
    // have ended first: what is there under the workbook's name is whole.
    int workbooks = 0;
    // The child has ended by now, so the files looked at here no longer change.
    std::error_code error;
    for (fs::recursive_directory_iterator it(temp.path(), error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() == ".xlsx") {
            ++workbooks;
            EXPECT_TRUE(isWholeZipFile(it->path())) << it->path() << " is cut short";
        }
    }
    // Keeps the test from passing when the child failed before any workbook appeared, as the loop
    // above would then have checked nothing.
    EXPECT_TRUE(stopped || workbooks == 1) << "no workbook was written";
}

TEST_F(HandOver, NamesTheFileAfterTheSheetInAFormEverySystemAccepts)
{
    // Quotes, angle brackets and the bar each become one underscore, so ">|" gives two. A name
    // that Windows reserves for a device gets an underscore in front. Trailing dots may stay,
    // because the extension follows them.
    const std::pair<const char*, const char*> names[] = {
        {"Ore \"an\" <I>|II", "Ore _an_ _I__II.xlsx"},
        {"con", "_con.xlsx"},
        {"Final...", "Final....xlsx"},
    };
    for (const auto& [sheetName, fileName] : names) {
        // A fresh session for each name, since one that is already visible writes nothing more.
        // The opener is shared and its list grows, so the newest file is the last one.
        ExcelSession another;
        const AutomationObject sheet = another.addWorkbookSheet();
        put(sheet, "Name", Value::text(sheetName));
        put(another.app(), "Visible", Value::boolean(true));
        ASSERT_FALSE(opener.opened.empty());
        EXPECT_EQ(opener.opened.back().filename(), fs::path(fileName));
        EXPECT_TRUE(fs::exists(opener.opened.back()));
    }
}

TEST_F(HandOver, AnUnwritableTemporaryFolderIsReportedByName)
{
    excel.addWorkbookSheet();
    // A file where the temporary folder should be: no user, root included, can make folders in it.
    const fs::path notAFolder = temp.path() / "not-a-folder";
    {
        std::ofstream(notAFolder) << "x";
    }
    // Replaces the fixture's TMPDIR until the end of this test.
    ScopedEnvironment broken("TMPDIR", notAFolder.string());

    const std::string message = failureText([&] { put(excel.app(), "Visible", Value::boolean(true)); });
    // Asking again is a real second attempt, because the failed one left Visible false.
    EXPECT_EQ(statusOf([&] { put(excel.app(), "Visible", Value::boolean(true)); }), status::workbookNotSaved);
    EXPECT_NE(message.find(notAFolder.string()), std::string::npos) << message;
    // Writing failed first, so the opener was never asked.
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(get(excel.app(), "Visible"), Value::boolean(false));
}

TEST_F(HandOver, AFileNoProgramOpensIsKeptAndReportedByName)
{
    const AutomationObject sheet = excel.addWorkbookSheet();
    put(get(sheet, "Range", Value::text("A1")), "Value", Value::i4(1));
    opener.succeed = false;

    const std::string message = failureText([&] { put(excel.app(), "Visible", Value::boolean(true)); });
    ASSERT_EQ(opener.opened.size(), 1u);
    const fs::path file = opener.opened[0];
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find("no spreadsheet program is installed"), std::string::npos) << message;
    // The file stays where the message says it is, so the user can still open it by hand.
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(get(excel.app(), "Visible"), Value::boolean(false));
    EXPECT_EQ(statusOf([&] { put(excel.app(), "Visible", Value::boolean(true)); }),
              status::workbookNotOpened);
}

TEST_F(HandOver, AFailureReachesTheCallerInThisProcessAsASentenceWithItsArguments)
{
    // Through the automation layer the error keeps the hand-over's sentence,
    // the file and the opener's reason apart, to be shown in the user's language.
    excel.addWorkbookSheet();
    opener.succeed = false;
    std::optional<Message> text;
    try {
        put(excel.app(), "Visible", Value::boolean(true));
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Automation);
        text = e.text();
        EXPECT_EQ(e.automationStatus(), status::workbookNotOpened);
        EXPECT_EQ(e.message(), text->english());
    }
    // Still empty if nothing was thrown, so this also catches a hand-over that wrongly succeeded.
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->isSentence()) << text->english();
    EXPECT_STREQ(text->sentence().context, "Spreadsheet");
    ASSERT_EQ(text->arguments().size(), 2u);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(text->arguments()[0].english(), utf8FromPath(opener.opened[0]));
    EXPECT_EQ(text->arguments()[1].english(), "no spreadsheet program is installed");
}

/// The desktop's own opener, with a stand-in xdg-open first on PATH.
class DesktopOpener : public testing::Test {
protected:
    // An empty opener selects the desktop's own, whatever was set before.
    void SetUp() override { setWorkbookOpener({}); }

    void installXdgOpen(const std::string& body)
    {
        const fs::path script = bin.path() / "xdg-open";
        // The stream is a temporary and closes at the end of this statement, so the script is
        // complete before it is made executable and run.
        std::ofstream(script) << "#!/bin/sh\n" << body;
        fs::permissions(script, fs::perms::owner_all);
    }

    ScratchFolder temp;
    ScratchFolder bin;
    ScopedEnvironment tmpdir{"TMPDIR", temp.path().string()};
    // PATH holds this folder and nothing else. No installed xdg-open can step in, and the scripts
    // can use only what the shell has built in, such as printf and exit.
    ScopedEnvironment path{"PATH", bin.path().string()};
    ExcelSession excel;
};

TEST_F(DesktopOpener, PassesThePathAsOneArgumentWithoutAShell)
{
    const fs::path record = temp.path() / "arguments";
    // Records the number of arguments and then the first one, each on its own line.
    installXdgOpen("printf '%s\\n' \"$#\" \"$1\" > '" + record.string() + "'\n");
    const AutomationObject sheet = excel.addWorkbookSheet();
    // Words a shell would split, expand or run.
    put(sheet, "Name", Value::text("a; $(touch x) `y` & b"));

    put(excel.app(), "Visible", Value::boolean(true));
    const std::string recorded = readFile(record);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.substr(0, 2), "1\n") << recorded;
    // Cuts off the leading "1" with its newline and the closing newline, three characters in all:
    // "1\n/t/a.xlsx\n" has 12 and leaves the 9 of the path.
    const fs::path file = recorded.substr(2, recorded.size() - 3);
    EXPECT_EQ(file.filename(), "a; $(touch x) `y` & b.xlsx");
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(DesktopOpener, ARefusalOrAMissingProgramMeansNotOpened)
{
    excel.addWorkbookSheet();
    installXdgOpen("exit 3\n");
    std::string message = failureText([&] { put(excel.app(), "Visible", Value::boolean(true)); });
    EXPECT_NE(message.find("xdg-open exited with status 3"), std::string::npos) << message;

    // With the script gone, PATH offers no other xdg-open, so starting the program itself fails.
    fs::remove(bin.path() / "xdg-open");
    EXPECT_EQ(statusOf([&] { put(excel.app(), "Visible", Value::boolean(true)); }),
              status::workbookNotOpened);
    message = failureText([&] { put(excel.app(), "Visible", Value::boolean(true)); });
    EXPECT_NE(message.find("xdg-open: No such file or directory"), std::string::npos) << message;
}

TEST(HandOverSteps, EachFailsWithAnErrorThatSaysWhy)
{
    ScratchFolder temp;
    struct Case {
        const char* name;
        std::function<void()> step;
        std::string says;
    };
    // The steps are called directly, not through the application, so each message is compared
    // whole instead of searched for a part.
    const Case cases[] = {
        {"a private folder under one that does not exist",
         [&] { desktop::makePrivateFolder(temp.path() / "missing"); }, "No such file or directory"},
        {"the desktop's program for a path that is not absolute",
         [] { desktop::openWithDesktopProgram("FIESC.xlsx"); }, "the path \"FIESC.xlsx\" is not absolute"},
        {"an opener that cannot open the workbook",
         [&] {
             setWorkbookOpener([](const fs::path&) { throw Error("no spreadsheet program is installed"); });
             openWorkbook(temp.path() / "FIESC.xlsx");
         },
         "no spreadsheet program is installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.step();
            // Unlike an ASSERT, this does not leave the test, so the opener set by the last case
            // is still taken away after the loop.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.says);
        }
    }
    setWorkbookOpener({});

    // Where it can, the step gives what it made: a folder only the user enters.
    const fs::path made = desktop::makePrivateFolder(temp.path());
    EXPECT_EQ(made.parent_path(), temp.path());
    EXPECT_TRUE(fs::is_directory(made));
    // The mask leaves out special bits such as set-group-ID, which a new folder can inherit from
    // its parent.
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
}

} // namespace
} // namespace plataora::spreadsheet::test
