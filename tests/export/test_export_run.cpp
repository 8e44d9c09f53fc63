// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The export run and the totals rows, on the built-in spreadsheet.

#include "common/spreadsheet_limits.h"
#include "common/text_case.h"
#include "export/export_run.h"
#include "export/export_state.h"
#include "spreadsheet/model/number_text.h"
#include "spreadsheet/objects/application_object.h"
#include "spreadsheet/objects/builtin_application.h"
#include "tests/export/export_fixture.h"
#include "tests/export/recording_dispatch.h"
#include "tests/support/expected_sheet.h"
#include "tests/support/files_and_programs.h"
#include "tests/support/handed_over_workbooks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <tuple>

using namespace plataora;
using plataora::test::dataRow;
using plataora::test::headingBlock;
using plataora::test::MemoryNorms;
using plataora::test::MemorySummary;
using plataora::test::RecordingUi;
using plataora::test::SummaryRecord;
using plataora::test::totalsRow;

namespace {

class ExportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path()
            / ("plataora-export-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        state.reset();
        std::filesystem::remove_all(dir);
    }

    void writeSettings(const std::string& text)
    {
        std::ofstream(dir / "Ravelis.ini", std::ios::binary) << text;
    }

    /// Exports as the window does, the last run's state going before the new
    /// one comes; gives the norms the run owns, which record the names asked for.
    MemoryNorms& run(MemorySummary& summary, std::map<std::string, double> norms = {},
                     std::int32_t rowsPerBlock = kRowsPerBlock)
    {
        auto owned = std::make_unique<MemoryNorms>(std::move(norms));
        MemoryNorms& asked = *owned;
        state.emplace(std::move(owned), rowsPerBlock);
        state->run(summary, dir, ui);
        return asked;
    }

    std::shared_ptr<spreadsheet::Application> application()
    {
        return spreadsheet::builtInApplicationOf(state->application().value().asDispatch());
    }

    /// The sheet the last run wrote, as text.
    std::string sheet()
    {
        auto app = application();
        if (!app || !app->activeSheet())
            return "<no sheet>";
        return spreadsheet::dumpSheet(*app->activeSheet());
    }

    test::HandedOverWorkbooks workbooks;
    std::filesystem::path dir;
    RecordingUi ui;
    std::optional<ExportState> state;
};

struct SheetCase {
    const char* name;
    const char* settings; // nullptr: no settings file
    std::vector<SummaryRecord> records;
    std::map<std::string, double> norms;
    std::string expected;
    std::vector<std::string> normsAsked;
};

TEST_F(ExportRun, SheetsAreWrittenAsExpected)
{
    const std::string F = "FIESC";
    const SheetCase cases[] = {
        {"one person, three rows",
         "[ANTET]\r\nAcronim=FIESC\r\n",
         {{"101", "Prof.", "Popescu Ion", "Prof.", 2.5},
          {"102", "Lect.", "Popescu Ion", "Prof.", 4},
          {"103", "Asist.", "Popescu Ion", "Prof.", 1.25}},
         {{"Popescu Ion", 14.5}},
         headingBlock(F) + dataRow(2, F, "101", "Prof.", "POPESCU Ion", "Prof.", "2.5")
             + dataRow(3, F, "102", "Lect.", "POPESCU Ion", "Prof.", "4")
             + dataRow(4, F, "103", "Asist.", "POPESCU Ion", "Prof.", "1.25")
             + totalsRow(5, F, "POPESCU Ion", "Prof.", "14.5", 2, 4, "7.75"),
         {"Popescu Ion"}},
        {"two persons, two rows each",
         "[ANTET]\r\nAcronim=FIESC\r\n",
         {{"101", "Prof.", "Avram Ana", "Conf.", 1},
          {"102", "Lect.", "Avram Ana", "Conf.", 2},
          {"103", "Prof.", "Barbu Dan", "Lect.", 3},
          {"104", "Lect.", "Barbu Dan", "Lect.", 4}},
         {{"Barbu Dan", 8}},
         headingBlock(F) + dataRow(2, F, "101", "Prof.", "AVRAM Ana", "Conf.", "1")
             + dataRow(3, F, "102", "Lect.", "AVRAM Ana", "Conf.", "2")
             + totalsRow(4, F, "AVRAM Ana", "Conf.", "", 2, 3, "3")
             + dataRow(5, F, "103", "Prof.", "BARBU Dan", "Lect.", "3")
             + dataRow(6, F, "104", "Lect.", "BARBU Dan", "Lect.", "4")
             + totalsRow(7, F, "BARBU Dan", "Lect.", "8", 5, 6, "7"),
         {"Avram Ana", "Barbu Dan"}},
        // An empty summary's one totals row shows a total of 0, and no formula
        // that would take in its own cell (G2:G1 is G1:G2).
        {"no records",
         "[ANTET]\r\nAcronim=FIESC\r\n",
         {},
         {},
         headingBlock(F) + totalsRow(2, F, "", "", "", 2, 1, "0"),
         {""}},
        {"no settings file",
         nullptr,
         {{"7", "Prof.", "Pop Ana", "Prof.", 1}},
         {},
         headingBlock("Negasit") + dataRow(2, "Negasit", "7", "Prof.", "POP Ana", "Prof.", "1")
             + totalsRow(3, "Negasit", "POP Ana", "Prof.", "", 2, 2, "1"),
         {"Pop Ana"}},
        {"names: no space, leading space, several words, diacritics, apostrophe",
         "[antet]\r\nACRONIM = \"FIESC\"\r\n",
         {{"1", "P", "ionescu", "Asist.", 1},
          {"2", "P", " maria pop", "Asist.", 2},
          {"3", "P", "popa ana maria", "Lect.", 3},
          {"4", "P", "ștefănescu ţepeş ana", "Prof.", 4},
          {"5", "P", "o'brien sean", "Asist.", 5}},
         {{"o'brien sean", 12}},
         headingBlock(F) + dataRow(2, F, "1", "P", "ionescu", "Asist.", "1")
             + totalsRow(3, F, "ionescu", "Asist.", "", 2, 2, "1")
             + dataRow(4, F, "2", "P", " maria pop", "Asist.", "2")
             + totalsRow(5, F, " maria pop", "Asist.", "", 4, 4, "2")
             + dataRow(6, F, "3", "P", "POPA ana maria", "Lect.", "3")
             + totalsRow(7, F, "POPA ana maria", "Lect.", "", 6, 6, "3")
             + dataRow(8, F, "4", "P", "ȘTEFĂNESCU ţepeş ana", "Prof.", "4")
             + totalsRow(9, F, "ȘTEFĂNESCU ţepeş ana", "Prof.", "", 8, 8, "4")
             + dataRow(10, F, "5", "P", "O'BRIEN sean", "Asist.", "5")
             + totalsRow(11, F, "O'BRIEN sean", "Asist.", "12", 10, 10, "5"),
         {"ionescu", " maria pop", "popa ana maria", "ștefănescu ţepeş ana", "o'brien sean"}},
        // Names that differ only in the surname's case show alike and form one
        // group; its norm is looked up by the last record's name text.
        {"equal display names, hours kept exact, tiny and zero norms",
         "[ANTET]\r\nAcronim=FIESC\r\n",
         {{"1", "P", "popescu ion", "Prof.", 2.5},
          {"2", "P", "Popescu ion", "Prof.", 1234567.89},
          {"3", "P", "Radu Ana", "Lect.", std::nullopt},
          {"4", "P", "Zaharia Ion", "Lect.", 0.005}},
         {{"popescu ion", 99}, {"Popescu ion", 0.004}, {"Radu Ana", 0}},
         headingBlock(F) + dataRow(2, F, "1", "P", "POPESCU ion", "Prof.", "2.5")
             + dataRow(3, F, "2", "P", "POPESCU ion", "Prof.", "1234567.89")
             + totalsRow(4, F, "POPESCU ion", "Prof.", "0", 2, 3, "1234570.39")
             + dataRow(5, F, "3", "P", "RADU Ana", "Lect.", "0")
             + totalsRow(6, F, "RADU Ana", "Lect.", "", 5, 5, "0")
             + dataRow(7, F, "4", "P", "ZAHARIA Ion", "Lect.", "0.01")
             + totalsRow(8, F, "ZAHARIA Ion", "Lect.", "", 7, 7, "0.01"),
         {"Popescu ion", "Radu Ana", "Zaharia Ion"}},
        // Texts from the database and the settings stay exactly those texts,
        // whatever they begin with; plain numbers stay numbers.
        {"texts that would be read as formulas, numbers or truth values",
         "[ANTET]\r\nAcronim=@FIESC\r\n",
         {{"007", "=HYPERLINK(\"http://x\",\"y\")", "=Pop Ion", "TRUE", 1},
          {"-5", "'Asist.", "=Pop Ion", "1/2", 2},
          {"12.5", "+40", "=", "#N/A", 4}},
         {{"=Pop Ion", 3}},
         headingBlock("@FIESC") + R"sheet(A2: text "@FIESC" quote-prefix halign=center
B2: text "007" quote-prefix halign=center
C2: text "=HYPERLINK(\"http://x\",\"y\")" quote-prefix halign=center
D2: text "=POP Ion" quote-prefix halign=left
E2: text "TRUE" quote-prefix halign=center
G2: number 1 halign=right numfmt="#0.00"
A3: text "@FIESC" quote-prefix halign=center
B3: number -5 halign=center
C3: text "'Asist." quote-prefix halign=center
D3: text "=POP Ion" quote-prefix halign=left
E3: text "1/2" quote-prefix halign=center
G3: number 2 halign=right numfmt="#0.00"
A4: text "@FIESC" quote-prefix halign=center bold border-bottom=continuous fill=#C8FFFF
B4: blank halign=center bold border-bottom=continuous fill=#C8FFFF
C4: text "Total" halign=center bold border-bottom=continuous fill=#C8FFFF
D4: text "=POP Ion" quote-prefix halign=left bold border-bottom=continuous fill=#C8FFFF
E4: text "1/2" quote-prefix halign=center bold border-bottom=continuous fill=#C8FFFF
F4: number 3 halign=right bold border-bottom=continuous fill=#C8FFFF numfmt="#0.00"
G4: formula "=SUM(G2:G3)" = 3 halign=right bold border-bottom=continuous fill=#C8FFFF numfmt="#0.00"
A5: text "@FIESC" quote-prefix halign=center
B5: number 12.5 halign=center
C5: text "+40" quote-prefix halign=center
D5: text "=" quote-prefix halign=left
E5: text "#N/A" quote-prefix halign=center
G5: number 4 halign=right numfmt="#0.00"
A6: text "@FIESC" quote-prefix halign=center bold border-bottom=continuous fill=#C8FFFF
B6: blank halign=center bold border-bottom=continuous fill=#C8FFFF
C6: text "Total" halign=center bold border-bottom=continuous fill=#C8FFFF
D6: text "=" quote-prefix halign=left bold border-bottom=continuous fill=#C8FFFF
E6: text "#N/A" quote-prefix halign=center bold border-bottom=continuous fill=#C8FFFF
F6: blank halign=right bold border-bottom=continuous fill=#C8FFFF numfmt="#0.00"
G6: formula "=SUM(G5:G5)" = 4 halign=right bold border-bottom=continuous fill=#C8FFFF numfmt="#0.00"
)sheet",
         {"=Pop Ion", "="}},
    };
    // Blocks of one row, of two and three (a person's rows across blocks, and
    // blocks exactly full: "two persons, two rows each" fills two of three),
    // and of the export's own size.
    for (const SheetCase& c : cases) {
        for (const std::int32_t rowsPerBlock : {1, 2, 3, kRowsPerBlock}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(rowsPerBlock) + " rows");
            std::filesystem::remove(dir / "Ravelis.ini");
            if (c.settings)
                writeSettings(c.settings);
            MemorySummary summary(c.records);
            ui.events.clear();
            workbooks.forget();
            const MemoryNorms& norms = run(summary, c.norms, rowsPerBlock);
            EXPECT_EQ(sheet(), c.expected);
            EXPECT_EQ(norms.asked, c.normsAsked);
            EXPECT_EQ(ui.events, (std::vector<std::string>{"busy", "normal"}));
            // Handed over: visible, written to a file and opened once.
            auto app = application();
            ASSERT_TRUE(app);
            EXPECT_TRUE(app->visible());
            ASSERT_EQ(workbooks.opened.size(), 1u);
            EXPECT_TRUE(std::filesystem::exists(workbooks.opened[0]));
            // The grid's record is left on the last record, its end reached.
            EXPECT_EQ(summary.atEnd, !c.records.empty());
        }
    }
}

// A faculty's size: persons whose rows cross the export's own blocks, some
// ending exactly at a block's end, and more totals rows to a block than one
// range reference can name.
TEST_F(ExportRun, AFacultyGoesInBlocksAsItWouldCellByCell)
{
    writeSettings("[ANTET]\r\nAcronim=FIESC\r\n");
    const std::string F = "FIESC";
    std::vector<SummaryRecord> records;
    std::map<std::string, double> norms;
    std::string expected = headingBlock(F);
    std::int32_t row = 2;
    // Person p has 1 + p % 7 rows; every third has a norm.
    for (int p = 0; row <= 3 * kRowsPerBlock; ++p) {
        // Letters only: a name with digits would go as a marked text.
        std::string letters;
        for (int q = p; q || letters.empty(); q /= 26)
            letters += static_cast<char>('a' + q % 26);
        const std::string name = "Pop" + letters + " Ana";
        const std::string shown = "POP" + asciiUpper(letters) + " Ana";
        const int first = row;
        double sum = 0;
        for (int k = 0; k <= p % 7; ++k, ++row) {
            const double hours = 0.25 * ((p + k) % 9);
            sum += hours;
            records.push_back({std::to_string(p * 10 + k), "Lect.", name, "Conf.", hours});
            expected += dataRow(row, F, std::to_string(p * 10 + k), "Lect.", shown, "Conf.",
                                spreadsheet::formatNumber(hours));
        }
        if (p % 3 == 0)
            norms[name] = p;
        expected += totalsRow(row, F, shown, "Conf.", p % 3 == 0 && p ? spreadsheet::formatNumber(p) : "",
                              first, row - 1, spreadsheet::formatNumber(sum));
        ++row;
    }
    MemorySummary summary(records);
    run(summary, norms);
    EXPECT_EQ(ui.events, (std::vector<std::string>{"busy", "normal"}));
    EXPECT_EQ(sheet(), expected);
}

TEST_F(ExportRun, FailuresAreReportedInFourLinesAndKeepWhatWasWritten)
{
    writeSettings("[ANTET]\r\nAcronim=FIESC\r\n");
    {
        // Before any refresh the summary is closed: the headings and column
        // formats are written, then the run stops.
        MemorySummary closed({}, false);
        run(closed);
        ASSERT_EQ(ui.events.size(), 3u);
        EXPECT_EQ(ui.events[0], "busy");
        EXPECT_EQ(ui.events[1], "normal");
        EXPECT_EQ(ui.events[2],
                  "report: Query2: Cannot perform this operation on a closed dataset\n"
                  "Type: DatabaseError\nFile: tests/export/export_fixture.h\nLine: "
                      + ui.events[2].substr(ui.events[2].rfind(' ') + 1));
        EXPECT_EQ(sheet(), headingBlock("FIESC"));
        auto app = application();
        ASSERT_TRUE(app);
        EXPECT_FALSE(app->visible());
        EXPECT_TRUE(workbooks.opened.empty());
    }
    std::weak_ptr<spreadsheet::Application> failedRun = application();
    ASSERT_FALSE(failedRun.expired()); // still held, hidden, by the export state

    // Sheet names the spreadsheet refuses stop the run at the name, with a
    // report that names the setting to mend.
    const char* refused[] = {"Acronim=", "Acronim=A/B", "Acronim=History",
                             "Acronim=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "Acronim=A\x01B"};
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        writeSettings(std::string("[ANTET]\r\n") + line + "\r\n");
        ui.events.clear();
        MemorySummary summary({{"1", "P", "Pop Ana", "Prof.", 1}});
        run(summary);
        ASSERT_EQ(ui.events.size(), 3u);
        EXPECT_EQ(ui.events[2].substr(0, ui.events[2].find("\nLine: ")),
                  "report: The acronym in Ravelis.ini ([ANTET] Acronim) cannot be the sheet's name: "
                  "it must have 1 to 31 characters, none of : \\ / ? * [ ] or control characters, "
                  "and must not begin or end with an apostrophe, nor be History.\nType: AutomationError\n"
                  "File: export/export_state.cpp");
        // The labels are the same in every language; the message is a sentence
        // of its own with the setting as its argument, shown in the user's language.
        ASSERT_FALSE(ui.reports.empty());
        const Message& report = ui.reports.back();
        ASSERT_TRUE(report.isSentence());
        EXPECT_EQ(report.sentence().context, nullptr);
        ASSERT_EQ(report.arguments().size(), 4u);
        const Message& message = report.arguments()[0];
        ASSERT_TRUE(message.isSentence());
        EXPECT_STREQ(message.sentence().context, "Export");
        ASSERT_EQ(message.arguments().size(), 1u);
        EXPECT_EQ(message.arguments()[0].english(), "Ravelis.ini ([ANTET] Acronim)");
        EXPECT_EQ(report.arguments()[1].english(), "AutomationError");
        EXPECT_EQ(sheet().substr(0, sheet().find('\n')), "sheet \"Sheet1\"");
        // The next run let go of the earlier failed run's hidden application.
        EXPECT_TRUE(failedRun.expired());
    }

    // Hours that are not a number or too large for the sheet, and a text with
    // a NUL character, which a cell would cut short, stop the run with a
    // report that names the record.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::tuple<std::vector<test::SummaryRecord>, std::map<std::string, double>, std::string>
        refusedRecords[] = {
            {{{"7", "Prof.", "Pop Ana", "Conf.", nan}},
             {},
             "The hours of Pop Ana on position 7 (Prof.) are not a number: they cannot be exported."},
            {{{"7", "Prof.", "Pop Ana", "Conf.", infinity}},
             {},
             "The hours of Pop Ana on position 7 (Prof.) are too large to be exported."},
            {{{"7", "Prof.", "Pop Ana", "Conf.", 1}},
             {{"Pop Ana", -infinity}},
             "The base-norm hours of Pop Ana are too large to be exported."},
            {{{"7", "Prof.", "Pop Ana", "Conf.", 1}},
             {{"Pop Ana", nan}},
             "The base-norm hours of Pop Ana are not a number: they cannot be exported."},
            {{{"7", "Prof.", std::string("Pop\0Ana X", 9), "Conf.", 1}},
             {},
             "Cell D2 cannot hold the text \"POP\\0ANA X\" from the database: a cell holds no NUL "
             "characters."},
        };
    writeSettings("[ANTET]\r\nAcronim=FIESC\r\n");
    for (const auto& [records, normsOf, message] : refusedRecords) {
        SCOPED_TRACE(message);
        ui.events.clear();
        MemorySummary summary(records);
        run(summary, normsOf);
        ASSERT_EQ(ui.events.size(), 3u);
        EXPECT_EQ(ui.events[2].substr(0, ui.events[2].find('\n')), "report: " + message);
    }

    // A summary larger than a sheet is refused before its records are written,
    // with the rows it needs: one person's records and a totals row, or half
    // a sheet of people, each with a totals row.
    struct TooLarge {
        int records;
        bool personPerRecord;
        const char* rows;
    };
    for (const TooLarge& c :
         {TooLarge{kMaxRows - 1, false, "1048577"}, TooLarge{kMaxRows / 2, true, "1048577"},
          TooLarge{kMaxRows, false, "1048578"}}) {
        SCOPED_TRACE(c.records);
        std::vector<test::SummaryRecord> records(static_cast<std::size_t>(c.records),
                                                 {"7", "Prof.", "Pop Ana", "Conf.", 1});
        if (c.personPerRecord) {
            for (std::size_t i = 0; i < records.size(); ++i)
                records[i].nume = "Pop " + std::to_string(i);
        }
        ui.events.clear();
        MemorySummary summary(std::move(records));
        run(summary);
        ASSERT_EQ(ui.events.size(), 3u);
        EXPECT_EQ(ui.events[2].substr(0, ui.events[2].find("\nLine: ")),
                  std::string("report: The summary needs ") + c.rows
                      + " rows on the sheet (the heading, a row for each record and a totals row for each "
                        "person), but a sheet holds at most 1048576 rows: it cannot be exported.\nType: "
                        "Error\nFile: export/export_state.cpp");
        EXPECT_EQ(sheet(), headingBlock("FIESC"));
        EXPECT_FALSE(application()->visible());
        EXPECT_TRUE(workbooks.opened.empty());
    }

    // A block the spreadsheet refuses in its middle, for a database text longer
    // than a cell holds, is reported as that cell's refusal was; the blocks
    // before it stay on the sheet.
    const std::string longName = "Rus " + std::string(40000, 'x');
    const std::vector<test::SummaryRecord> refusedInABlock = {{"1", "P", "Pop Ana", "Conf.", 1},
                                                              {"2", "P", "Pop Ana", "Conf.", 2},
                                                              {"3", "P", longName, "Lect.", 3},
                                                              {"4", "P", "Vlad Ion", "Lect.", 4}};
    for (const auto& [rowsPerBlock, written] :
         {std::pair{kRowsPerBlock, std::string()},
          std::pair{std::int32_t{2},
                    dataRow(2, "FIESC", "1", "P", "POP Ana", "Conf.", "1")
                        + dataRow(3, "FIESC", "2", "P", "POP Ana", "Conf.", "2")}}) {
        SCOPED_TRACE(rowsPerBlock);
        ui.events.clear();
        MemorySummary summary(refusedInABlock);
        run(summary, {}, rowsPerBlock);
        ASSERT_EQ(ui.events.size(), 3u);
        EXPECT_EQ(ui.events[2].substr(0, ui.events[2].find("\nLine: ")),
                  "report: Cell D5 cannot hold a text of 40004 characters from the database: a cell holds at "
                  "most 32767.\nType: AutomationError\nFile: export/export_state.cpp");
        EXPECT_EQ(sheet(), headingBlock("FIESC") + written);
        EXPECT_FALSE(application()->visible());
    }

    // An error that is not of our kind passes on, and the cursor still returns.
    struct Exploding : MemorySummary {
        Exploding() : MemorySummary({{"1", "P", "Pop Ana", "Prof.", 1}}) { }
        double fieldAsFloat(std::string_view) override { throw std::bad_alloc(); }
    } exploding;
    writeSettings("[ANTET]\r\nAcronim=FIESC\r\n");
    ui.events.clear();
    EXPECT_THROW(run(exploding), std::bad_alloc);
    EXPECT_EQ(ui.events, (std::vector<std::string>{"busy", "normal"}));
}

TEST_F(ExportRun, SecondRunStartsAfreshInANewApplication)
{
    writeSettings("[ANTET]\r\nAcronim=FIESC\r\n");
    MemorySummary first({{"1", "P", "Pop Ana", "Prof.", 1}, {"2", "P", "Rus Ion", "Prof.", 2}});
    run(first);
    auto firstApp = application();
    MemorySummary second({{"3", "P", "Vlad Ana", "Prof.", 3}});
    run(second);
    auto secondApp = application();
    EXPECT_NE(firstApp, secondApp);
    EXPECT_TRUE(firstApp->visible()); // neither hidden nor closed
    EXPECT_EQ(sheet(),
              headingBlock("FIESC") + dataRow(2, "FIESC", "3", "P", "VLAD Ana", "Prof.", "3")
                  + totalsRow(3, "FIESC", "VLAD Ana", "Prof.", "", 2, 2, "3"));
    EXPECT_EQ(workbooks.opened.size(), 2u);

    // The run's objects stay referenced by its state, and by nothing else.
    const std::weak_ptr<spreadsheet::Application> held = secondApp;
    secondApp.reset();
    EXPECT_FALSE(held.expired());
    state.reset();
    EXPECT_TRUE(held.expired());
}

// The rows a block holds: all of them, or two.
class ExportCalls : public ExportRun, public ::testing::WithParamInterface<std::int32_t> { };

TEST_P(ExportCalls, AreExactlyTheOnesExcelIsDrivenWith)
{
    auto log = std::make_shared<test::RecordingDispatch::Log>();
    automation::registerClass("Excel.Application", [log] {
        log->push_back("create Excel.Application");
        automation::Ref<automation::Dispatch> inner = automation::Ref<automation::Dispatch>::adopt(
            new spreadsheet::ApplicationObject(std::make_shared<spreadsheet::Application>()));
        return automation::Ref<automation::Dispatch>::adopt(
            new test::RecordingDispatch(inner, "Excel.Application", log));
    });
    writeSettings("[ANTET]\r\nAcronim=FIESC\r\n");
    MemorySummary summary({{"101", "Prof.", "avram ana", "Conf.", 2.5},
                           {"102", "Lect.", "avram ana", "Conf.", 1},
                           {"103", "Prof.", "Barbu Dan", "Lect.", 3}});
    const MemoryNorms& norms = run(summary, {{"avram ana", 10}}, GetParam());
    EXPECT_EQ(ui.events, (std::vector<std::string>{"busy", "normal"}));

    std::vector<std::string> expected = {
        "create Excel.Application",
        "Excel.Application.put SheetsInNewWorkbook = VT_I4 1",
        "Excel.Application.get Workbooks",
        "Workbooks.method Add",
        "Workbooks.get Item(VT_I4 1)",
        "Item.get Sheets(VT_I4 1)",
        "Sheets.put Name = VT_BSTR \"FIESC\"",
        "Sheets.get Range(VT_BSTR \"A1:G1\")",
        "Range.put VerticalAlignment = VT_I4 -4108",
        "Sheets.get Range(VT_BSTR \"A1:G1\")",
        "Range.put HorizontalAlignment = VT_I4 -4108",
        "Sheets.get Range(VT_BSTR \"A1:G1\")",
        "Range.put WrapText = VT_BOOL true",
    };
    // A block of rows: one Range get and one Value put of its texts, row after
    // row; "" is a cell not written, which goes as VT_EMPTY.
    const auto block = [&](const std::string& ref, const std::vector<std::vector<std::string>>& rows) {
        std::vector<automation::Value> cells;
        for (const auto& row : rows)
            for (const std::string& text : row)
                cells.push_back(text.empty() ? automation::Value() : automation::Value::text(text));
        expected.push_back("Sheets.get Range(VT_BSTR \"" + ref + "\")");
        expected.push_back(
            "Range.put Value = "
            + automation::Value::array(static_cast<int>(rows.size()), 7, std::move(cells)).describe());
    };
    const auto style = [&](const std::string& range, const std::string& color) {
        expected.push_back("Sheets.get Range(VT_BSTR \"" + range + "\")");
        expected.push_back("Range.get Font");
        expected.push_back("Font.put Bold = VT_BOOL true");
        expected.push_back("Range.get Borders(VT_I4 9)");
        expected.push_back("Borders.put LineStyle = VT_I4 1");
        expected.push_back("Range.get Interior");
        expected.push_back("Interior.put Color = VT_UI4 " + color);
    };
    block("A1:G1",
          {{"Depart.", "Nr. Post", "Den. Post", "NUME Prenume", "Grad did.", "Norma did.", "Ore conv."}});
    style("A1:G1", "13564885");
    const std::pair<const char*, const char*> columns[] = {{"10", "-4108"}, {"5", "-4108"}, {"8", "-4108"},
                                                           {"30", "-4131"}, {"8", "-4108"}, {"10", "-4152"},
                                                           {"10", "-4152"}};
    for (int i = 0; i < 7; ++i) {
        expected.push_back("Excel.Application.get Columns(VT_I4 " + std::to_string(i + 1) + ")");
        expected.push_back(std::string("Columns.put ColumnWidth = VT_R4 ") + columns[i].first);
        expected.push_back(std::string("Columns.put HorizontalAlignment = VT_I4 ") + columns[i].second);
        if (i >= 5)
            expected.push_back("Columns.put NumberFormat = VT_BSTR \"#0.00\"");
    }
    const std::vector<std::vector<std::string>> rows = {
        {"FIESC", "101", "Prof.", "AVRAM ana", "Conf.", "", "2.50"},
        {"FIESC", "102", "Lect.", "AVRAM ana", "Conf.", "", "1.00"},
        {"FIESC", "", "Total", "AVRAM ana", "Conf.", "10.00", "=SUM(G2:G3)"},
        {"FIESC", "103", "Prof.", "BARBU Dan", "Lect.", "", "3.00"},
        {"FIESC", "", "Total", "BARBU Dan", "Lect.", "", "=SUM(G5:G5)"}};
    if (GetParam() >= 5) {
        block("A2:G6", rows);
        style("A4:G4,A6:G6", "16777160");
    } else {
        // Blocks of two rows: the first person's totals row goes with the second's first row.
        block("A2:G3", {rows[0], rows[1]});
        block("A4:G5", {rows[2], rows[3]});
        style("A4:G4", "16777160");
        block("A6:G6", {rows[4]});
        style("A6:G6", "16777160");
    }
    expected.push_back("Excel.Application.put Visible = VT_BOOL true");

    EXPECT_EQ(*log, expected);
    EXPECT_EQ(norms.asked, (std::vector<std::string>{"avram ana", "Barbu Dan"}));
    spreadsheet::registerBuiltInApplication();
}

INSTANTIATE_TEST_SUITE_P(Blocks, ExportCalls, ::testing::Values(kRowsPerBlock, 2));

TEST(ExportFormatting, SheetRowsAreTheHeadingTheRecordsAndATotalsRowPerPerson)
{
    const std::pair<std::vector<SummaryRecord>, std::int64_t> cases[] = {
        {{}, 2},
        {{{"1", "P", "Pop Ana", "Prof.", 1}}, 3},
        {{{"1", "P", "Pop Ana", "Prof.", 1}, {"2", "P", "Pop Ana", "Prof.", 2}}, 4},
        {{{"1", "P", "Pop Ana", "Prof.", 1}, {"2", "P", "Rus Ion", "Prof.", 2}}, 5},
        // People as the sheet names them: "Pop Ana" and "POP Ana" are one.
        {{{"1", "P", "Pop Ana", "Prof.", 1}, {"2", "P", "POP Ana", "Prof.", 2}}, 4},
        // A name that comes back after another starts a group of its own, as on the sheet.
        {{{"1", "P", "Pop Ana", "Prof.", 1},
          {"2", "P", "Rus Ion", "Prof.", 2},
          {"3", "P", "Pop Ana", "Prof.", 3}},
         7},
    };
    for (const auto& [records, rows] : cases) {
        SCOPED_TRACE(records.size());
        MemorySummary summary(records);
        EXPECT_EQ(sheetRowsFor(summary), rows);
    }
}

// The handed-over workbook opened by another program: LibreOffice reads it and
// writes what it read as a workbook of its own, which the file reader words as
// the built-in spreadsheet's dump does.
TEST_F(ExportRun, LibreOfficeReadsTheExportedSheet)
{
    if (std::string(PLATAORA_SOFFICE).empty())
        GTEST_SKIP() << "LibreOffice is not installed";
    writeSettings("[ANTET]\r\nAcronim=FIESC\r\n");
    const std::string F = "FIESC";
    const struct {
        const char* name;
        std::vector<SummaryRecord> records;
        std::int32_t rowsPerBlock;
        std::string expected;
    } cases[] = {
        // Blocks of two rows: the first person across two blocks, every block full.
        {"texts that look like formulas or numbers, in blocks of two rows",
         {{"=1+1", "+40", "=Pop Ion", "@x", 1}, {"-5", "007", "=Pop Ion", "12.5", 2.5}},
         2,
         headingBlock(F) + R"sheet(A2: text "FIESC" halign=center
B2: text "=1+1" quote-prefix halign=center
C2: text "+40" quote-prefix halign=center
D2: text "=POP Ion" quote-prefix halign=left
E2: text "@x" quote-prefix halign=center
G2: number 1 halign=right numfmt="#0.00"
A3: text "FIESC" halign=center
B3: number -5 halign=center
C3: text "007" quote-prefix halign=center
D3: text "=POP Ion" quote-prefix halign=left
E3: number 12.5 halign=center
G3: number 2.5 halign=right numfmt="#0.00"
A4: text "FIESC" halign=center bold border-bottom=continuous fill=#C8FFFF
B4: blank halign=center bold border-bottom=continuous fill=#C8FFFF
C4: text "Total" halign=center bold border-bottom=continuous fill=#C8FFFF
D4: text "=POP Ion" quote-prefix halign=left bold border-bottom=continuous fill=#C8FFFF
E4: number 12.5 halign=center bold border-bottom=continuous fill=#C8FFFF
F4: blank halign=right bold border-bottom=continuous fill=#C8FFFF numfmt="#0.00"
G4: formula "=SUM(G2:G3)" = 3.5 halign=right bold border-bottom=continuous fill=#C8FFFF numfmt="#0.00"
)sheet"},
        {"totals rows on a union", test::onePositionEach(40), kRowsPerBlock,
         test::sheetOfOnePositionEach(40)},
        {"no records", {}, kRowsPerBlock, headingBlock(F) + totalsRow(2, F, "", "", "", 2, 1, "0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t handedOver = workbooks.opened.size();
        MemorySummary summary(c.records);
        run(summary, {}, c.rowsPerBlock);
        ASSERT_EQ(ui.events, (std::vector<std::string>{"busy", "normal"}));
        ui.events.clear();
        ASSERT_EQ(sheet(), c.expected);
        ASSERT_EQ(workbooks.opened.size(), handedOver + 1);
        const std::filesystem::path workbook = workbooks.opened.back();

        test::ScratchFolder temp;
        test::ScopedEnvironment home("HOME", temp.path().string());
        const std::filesystem::path out = temp.path() / "read";
        const test::ProgramRun read = test::runProgram(
            {PLATAORA_SOFFICE, "-env:UserInstallation=file://" + (temp.path() / "profile").string(),
             "--headless", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out.string(),
             workbook.string()});
        ASSERT_EQ(read.exitCode, 0) << read.errors;
        // LibreOffice keeps those texts texts, but writes no quote-prefix mark
        // into the workbooks it saves: the mark is the one difference.
        std::string expected = c.expected;
        for (std::size_t at; (at = expected.find(" quote-prefix")) != std::string::npos;)
            expected.erase(at, std::string_view(" quote-prefix").size());
        EXPECT_EQ(test::readBack(out / workbook.filename()), expected) << read.output << read.errors;
    }
}

// Rows first to last, every other one, as a reference of several areas.
std::string everyOtherRow(int first, int last)
{
    std::string areas;
    for (int row = first; row <= last; row += 2)
        areas += (areas.empty() ? "" : ",") + rowRangeReference(row);
    return areas;
}

class TotalsRows : public ExportRun {
protected:
    /// Exports through a recorder; the calls made after the block's put of rows.
    std::vector<std::string> exportAndLogStyling(int persons, std::int32_t rowsPerBlock)
    {
        auto log = std::make_shared<test::RecordingDispatch::Log>();
        automation::registerClass("Excel.Application", [this, log] {
            made = std::make_shared<spreadsheet::Application>();
            automation::Ref<automation::Dispatch> inner =
                automation::Ref<automation::Dispatch>::adopt(new spreadsheet::ApplicationObject(made));
            return automation::Ref<automation::Dispatch>::adopt(
                new test::RecordingDispatch(inner, "Excel.Application", log));
        });
        writeSettings("[ANTET]\r\nAcronim=FIESC\r\n");
        MemorySummary summary(test::onePositionEach(persons));
        run(summary, {}, rowsPerBlock);
        spreadsheet::registerBuiltInApplication();
        // The rows' last block put, and what follows it.
        std::size_t last = log->size();
        for (std::size_t i = 0; i < log->size(); ++i)
            if ((*log)[i].starts_with("Range.put Value = "))
                last = i;
        std::vector<std::string> styling;
        if (last < log->size())
            styling.assign(log->begin() + static_cast<std::ptrdiff_t>(last) + 1, log->end());
        return styling;
    }

    /// The sheet of the application made behind the recorder.
    std::string recordedSheet() const
    {
        return made && made->activeSheet() ? spreadsheet::dumpSheet(*made->activeSheet()) : "<no sheet>";
    }

    std::shared_ptr<spreadsheet::Application> made;
};

const std::vector<std::string> kTotalsStyle = {"Union.get Font",
                                               "Font.put Bold = VT_BOOL true",
                                               "Union.get Borders(VT_I4 9)",
                                               "Borders.put LineStyle = VT_I4 1",
                                               "Union.get Interior",
                                               "Interior.put Color = VT_UI4 16777160"};

TEST_F(TotalsRows, OfABlockAreStyledOnceOnTheUnionOfTheirRanges)
{
    // 40 totals rows, rows 3 to 81: two references of at most 255 characters,
    // the first exactly 255.
    std::vector<std::string> expected = {"Sheets.get Range(VT_BSTR \"" + everyOtherRow(3, 67) + "\")",
                                         "Sheets.get Range(VT_BSTR \"" + everyOtherRow(69, 81) + "\")",
                                         "Excel.Application.method Union(Range(VT_BSTR \""
                                             + everyOtherRow(3, 67) + "\"), Range(VT_BSTR \""
                                             + everyOtherRow(69, 81) + "\"))"};
    expected.insert(expected.end(), kTotalsStyle.begin(), kTotalsStyle.end());
    expected.push_back("Excel.Application.put Visible = VT_BOOL true");
    EXPECT_EQ(everyOtherRow(3, 67).size(), kMaxRangeReferenceLength);
    EXPECT_EQ(exportAndLogStyling(40, kRowsPerBlock), expected);
    EXPECT_EQ(recordedSheet(), test::sheetOfOnePositionEach(40));
    EXPECT_EQ(ui.events, (std::vector<std::string>{"busy", "normal"}));
}

TEST_F(TotalsRows, MoreThanThirtyReferencesAreJoinedThirtyAtATime)
{
    // 900 totals rows, rows 3 to 1801, in one block: 39 references, which
    // Union takes 30 at a time, the second call the first's union and the rest.
    const std::vector<std::string> styling = exportAndLogStyling(900, 2000);
    ASSERT_EQ(styling.size(), 39u + 2 + 6 + 1);
    std::string areas;
    std::vector<std::string> ranges;
    for (std::size_t i = 0; i < 39; ++i) {
        const std::size_t at = i < 30 ? i : i + 1;
        const std::string& line = styling[at];
        ASSERT_TRUE(line.starts_with("Sheets.get Range(VT_BSTR \"")) << line;
        const std::string reference = line.substr(26, line.size() - 28);
        EXPECT_LE(reference.size(), kMaxRangeReferenceLength);
        areas += (areas.empty() ? "" : ",") + reference;
        ranges.push_back("Range(VT_BSTR \"" + reference + "\")");
    }
    EXPECT_EQ(areas, everyOtherRow(3, 1801));
    std::string first = "Excel.Application.method Union(";
    for (std::size_t i = 0; i < 30; ++i)
        first += ranges[i] + (i + 1 < 30 ? ", " : ")");
    std::string second = "Excel.Application.method Union(Union";
    for (std::size_t i = 30; i < 39; ++i)
        second += ", " + ranges[i];
    EXPECT_EQ(styling[30], first);
    EXPECT_EQ(styling[40], second + ")");
    EXPECT_EQ(std::vector<std::string>(styling.begin() + 41, styling.end() - 1), kTotalsStyle);
    EXPECT_EQ(styling.back(), "Excel.Application.put Visible = VT_BOOL true");
    EXPECT_EQ(recordedSheet(), test::sheetOfOnePositionEach(900));
}

// A refused Union is reported as that call's failure; the block's texts,
// written before it, stay on the sheet, unstyled, and the workbook is not handed over.
TEST_F(TotalsRows, ARefusedUnionIsReportedAndTheRowsWrittenStay)
{
    test::RecordingDispatch::refused = "Union";
    const std::vector<std::string> styling = exportAndLogStyling(40, kRowsPerBlock);
    test::RecordingDispatch::refused.clear();
    ASSERT_EQ(styling.size(), 3u);
    EXPECT_TRUE(styling[2].starts_with("Excel.Application.method Union(")) << styling[2];
    ASSERT_EQ(ui.events.size(), 3u);
    EXPECT_EQ(ui.events[2].substr(0, ui.events[2].find("\nLine: ")),
              "report: Exception occurred\nType: AutomationError\nFile: automation/automation.cpp");
    // The expected sheet without the totals rows' style; their blank cells,
    // which only the style put there, go with it.
    std::string unstyled;
    std::istringstream lines(test::sheetOfOnePositionEach(40));
    const std::string totalsStyle = " bold border-bottom=continuous fill=#C8FFFF";
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(totalsStyle);
        if (at == std::string::npos)
            unstyled += line + "\n";
        else if (line.find(": blank ") == std::string::npos)
            unstyled += line.erase(at, totalsStyle.size()) + "\n";
    }
    EXPECT_EQ(recordedSheet(), unstyled);
    EXPECT_FALSE(made->visible());
    EXPECT_TRUE(workbooks.opened.empty());
}

TEST(ExportFormatting, HoursAndReferences)
{
    const std::pair<double, const char*> hours[] = {
        {2.5, "2.50"}, {1234567.89, "1234567.89"}, {0.004, "0.00"}, {0.005, "0.01"}, {-3.256, "-3.26"},
        {0, "0.00"},   {1e9, "1000000000.00"}};
    for (const auto& [value, text] : hours)
        EXPECT_EQ(formatHours(value), text) << value;
    // Huge hours are written in full: they once came out as "0.00".
    const std::string huge = formatHours(1e300);
    EXPECT_EQ(huge.size(), 304u);
    EXPECT_EQ(std::stod(huge), 1e300);
    EXPECT_EQ(formatHours(-std::numeric_limits<double>::max()).size(), 313u);
    for (const double bad :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(formatHours(bad), Error) << bad;
    EXPECT_EQ(cellReference('G', 12), "G12");
    EXPECT_EQ(rowRangeReference(7), "A7:G7");

    // Texts as they are sent to keep them as they are.
    const std::pair<const char*, const char*> texts[] = {
        {"Popescu Ion", "Popescu Ion"},
        {"Prof.", "Prof."},
        {"", ""},
        {" =x", " =x"},
        // Plain numbers, which the spreadsheet writes back in the same digits.
        {"101", "101"},
        {"-5", "-5"},
        {"0", "0"},
        {"12.5", "12.5"},
        {"0.25", "0.25"},
        {"123456789012345", "123456789012345"},
        // Numbers the spreadsheet would write otherwise, and texts it would read as something else.
        {"007", "'007"},
        {"1.50", "'1.50"},
        {"-0", "'-0"},
        {"1e5", "'1e5"},
        {" 12", "' 12"},
        {"1234567890123456", "'1234567890123456"},
        {"1,5", "'1,5"},
        {"1/2", "'1/2"},
        {"12:30", "'12:30"},
        {"5%", "'5%"},
        {"Anul 2", "'Anul 2"},
        {"true", "'true"},
        {" FALSE ", "' FALSE "},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"=", "'="},
        {"+x", "'+x"},
        {"-", "'-"},
        {"@x", "'@x"},
        {"'quoted'", "''quoted'"},
        {"#N/A", "'#N/A"}};
    for (const auto& [text, sent] : texts)
        EXPECT_EQ(literalCellText(text), sent) << text;
}
} // namespace
