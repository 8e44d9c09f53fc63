// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The built-in application as the export meets it: late-bound gets, puts and
// calls, argument conversion, and the statuses of calls that cannot succeed.

#include "excel_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace plataora::spreadsheet::test {
namespace {

namespace status = automation::status;

// Drives the built-in application through its automation layer and checks values, statuses and
// object lifetimes. Each test makes its own ExcelSession, so workbooks and settings do not carry
// over between tests. Most steps use the throwing helpers get, put and call, with statusOf turning
// a throw back into a status. Where the raw status, EXCEPINFO, flags or locale matter, the tests
// call getIDsOfNames and invoke themselves. The model and the sheet dump serve as a second view,
// to confirm what the late-bound calls did.
TEST(BuiltInApplication, BuildsWorkbooksThroughLateBoundCalls)
{
    ExcelSession excel;
    // Has to come before Add, since the count applies to workbooks created afterwards. The name is
    // read back in lower case because member lookup ignores case.
    put(excel.app(), "SheetsInNewWorkbook", Value::i4(3));
    EXPECT_EQ(get(excel.app(), "sheetsinnewworkbook"), Value::i4(3));

    const AutomationObject books = get(excel.app(), "WORKBOOKS");
    const AutomationObject added = call(books, "Add");
    EXPECT_EQ(get(books, "Count"), Value::i4(1));
    EXPECT_EQ(get(added, "Name"), Value::text("Book1"));
    // Workbooks with an argument goes straight to one workbook, as Item does.
    EXPECT_EQ(get(AutomationObject(get(excel.app(), "Workbooks", Value::i4(1))), "Name"),
              Value::text("Book1"));

    // Item, Sheets and Worksheets reach the same sheets as the model holds.
    const AutomationObject book = get(books, "Item", Value::i4(1));
    EXPECT_EQ(get(get(book, "Sheets", Value::i4(3)), "Name"), Value::text("Sheet3"));
    // Automation counts from 1 and the model's vectors from 0, so sheet 2 here is sheets()[1]
    // below.
    const AutomationObject sheet = get(book, "Worksheets", Value::i4(2));
    put(sheet, "name", Value::text("Ore"));
    // A sheet is found by name whatever the case, but its name reads back as it was put.
    EXPECT_EQ(get(get(book, "Sheets", Value::text("ORE")), "Name"), Value::text("Ore"));
    ASSERT_EQ(excel.model().workbooks().size(), 1u);
    EXPECT_EQ(excel.model().workbooks()[0]->sheets()[1]->name(), "Ore");
    EXPECT_EQ(excel.model().workbooks()[0]->sheets().size(), 3u);

    // "b2" and "$B$2" are the same cell. The integer 7 reads back as a double, since cells hold
    // their numbers that way.
    put(get(sheet, "Range", Value::text("b2")), "Value", Value::i4(7));
    EXPECT_EQ(get(get(sheet, "Range", Value::text("$B$2")), "Value"), Value::r8(7));
    EXPECT_EQ(get(excel.app(), "Visible"), Value::boolean(false));
}

TEST(BuiltInApplication, ApplicationColumnsMeanTheActiveWorkbooksFirstSheet)
{
    ExcelSession excel;
    excel.addWorkbookSheet();
    // The workbook added last is the active one, so the width must land in the second book and
    // leave the first without column entries.
    const AutomationObject second = excel.addWorkbookSheet();
    put(get(excel.app(), "Columns", Value::i4(2)), "ColumnWidth", Value::r4(20));

    const auto& books = excel.model().workbooks();
    EXPECT_TRUE(books[0]->sheets()[0]->columns().empty());
    EXPECT_EQ(dumpOf(second), "sheet \"Sheet1\"\ncolumn B: width=20\n");
}

// One row of the table: argument is put to the member, and expected is what the same member then
// reads, often in another type.
struct Conversion {
    const char* object; // "range", "font"
    const char* member;
    Value argument;
    Value expected;
};

class ArgumentConversion : public testing::TestWithParam<Conversion> { };

// Runs once for each row, with a new application each time, so no row sees the format another one
// left.
TEST_P(ArgumentConversion, TakesAnyValueThatConvertsToTheWantedType)
{
    const Conversion& c = GetParam();
    ExcelSession excel;
    const AutomationObject range = get(excel.addWorkbookSheet(), "Range", Value::text("A1:B2"));
    // Anything other than "font" selects the range, so a misspelled object name in a row would
    // test the range without complaint.
    const AutomationObject target =
        std::string(c.object) == "font" ? AutomationObject(get(range, "Font")) : AutomationObject(range);
    put(target, c.member, c.argument);
    // Reading back shows the stored type as well as the value: ColumnWidth put as the integer 12
    // returns as the double 12.
    EXPECT_EQ(get(target, c.member), c.expected) << c.member << " <- " << c.argument.describe();
}

INSTANTIATE_TEST_SUITE_P(
    BuiltInApplication, ArgumentConversion,
    testing::Values(Conversion{"font", "Bold", Value::boolean(true), Value::boolean(true)},
                    Conversion{"font", "Bold", Value::i4(1), Value::boolean(true)},
                    Conversion{"font", "Bold", Value::text("True"), Value::boolean(true)},
                    Conversion{"font", "Bold", Value::text("0"), Value::boolean(false)},
                    Conversion{"font", "Bold", Value::r8(0), Value::boolean(false)},
                    Conversion{"range", "HorizontalAlignment", Value::r8(-4108.0), Value::i4(-4108)},
                    Conversion{"range", "HorizontalAlignment", Value::text("-4152"), Value::i4(-4152)},
                    Conversion{"range", "VerticalAlignment", Value::r4(-4160.0f), Value::i4(-4160)},
                    Conversion{"range", "ColumnWidth", Value::i4(12), Value::r8(12)},
                    Conversion{"range", "ColumnWidth", Value::text(" 12.5 "), Value::r8(12.5)},
                    Conversion{"range", "WrapText", Value::i4(-1), Value::boolean(true)},
                    Conversion{"range", "NumberFormat", Value::text("#0.00"), Value::text("#0.00")}));

TEST(BuiltInApplication, RefusesValuesThatDoNotConvert)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    const AutomationObject range = get(sheet, "Range", Value::text("A1"));
    const AutomationObject font = get(range, "Font");
    const AutomationObject interior = get(range, "Interior");

    // The target pointers refer to the objects above and to the session's own app(), which must
    // outlive the table.
    struct Case {
        const AutomationObject* target;
        const char* member;
        Value argument;
        HResult expected;
    };
    // Three kinds of refusal: typeMismatch when the value has no conversion, overflow when it is a
    // number too large for the wanted integer (1e12 against a 32-bit maximum of 2147483647), and
    // exception when it converts but the application turns it down.
    const Case cases[] = {
        {&font, "Bold", Value::text("abc"), status::typeMismatch},
        {&range, "ColumnWidth", Value::text("wide"), status::typeMismatch},
        {&range, "ColumnWidth", sheet.value(), status::typeMismatch},
        {&interior, "Color", Value::null(), status::typeMismatch},
        {&range, "Value", sheet.value(), status::typeMismatch},
        {&range, "HorizontalAlignment", Value::r8(1e12), status::overflow},
        {&range, "Value", Value::r8(std::nan("")), status::exception},
        // Numbers outside what a property takes are the application's own refusal.
        {&range, "HorizontalAlignment", Value::i4(12345), status::exception},
        {&range, "ColumnWidth", Value::i4(256), status::exception},
        {&interior, "Color", Value::i4(-1), status::exception},
        {&excel.app(), "SheetsInNewWorkbook", Value::i4(0), status::exception},
    };
    // The cases share one sheet with no reset in between, so a put that left something behind
    // would show in the dump below.
    for (const Case& c : cases) {
        EXPECT_EQ(statusOf([&] { put(*c.target, c.member, c.argument); }), c.expected)
            << c.member << " <- " << c.argument.describe();
    }
    EXPECT_EQ(dumpOf(sheet), "sheet \"Sheet1\"\n") << "a refused put changes nothing";
    // The number 1 gets through conversion and fails as an address, hence exception; a sheet
    // object in its place fails at the conversion itself.
    EXPECT_EQ(statusOf([&] { get(sheet, "Range", Value::i4(1)); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(sheet, "Range", sheet.value()); }), status::typeMismatch);
    EXPECT_EQ(statusOf([&] { get(range, "Borders", Value::text("bottom")); }), status::typeMismatch);
}

// What a put is refused with: its status and the description in EXCEPINFO.
std::pair<HResult, std::string> refusalOfPut(const AutomationObject& target, std::string_view name,
                                             const Value& value)
{
    // Calls invoke directly instead of using put, which would throw and hide the status and
    // description compared here.
    auto object = target.target();
    automation::DispId id = 0;
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only stand in a function
    // returning void. After a failed lookup the invoke below still runs.
    EXPECT_EQ(object->getIDsOfNames(name, automation::kCallLocale, &id), status::ok) << name;
    automation::DispParams params;
    params.args.push_back(value);
    // A property put must name its value argument with this id; without it the call ends in
    // paramNotFound.
    params.namedArgs.push_back(automation::kDispIdPropertyPut);
    automation::ExcepInfo info;
    const HResult hr =
        object->invoke(id, automation::kCallLocale, automation::kDispatchPropertyPut, params, nullptr, &info);
    // An accepted put gives ok with an empty description, which is what the at-limit checks
    // compare with.
    return {hr, info.description.english()};
}

// Gives an empty string when times is zero or less.
std::string repeated(std::string_view unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

TEST(BuiltInApplication, ARefusalAtALimitNamesTheLimit)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    const AutomationObject range = get(sheet, "Range", Value::text("A1"));

    struct Case {
        const AutomationObject* target;
        const char* member;
        Value atLimit;
        Value pastLimit;
        std::string refusal;
    };
    // Each pair sits on both sides of a limit. For the formula, 4095 units of "1+" make 8190
    // characters, and the equals sign and the last "1" bring it to 8192. One more unit adds two
    // characters, so the next length is 8194.
    const Case cases[] = {
        {&sheet, "Name", Value::text(std::string(31, 'x')), Value::text(std::string(32, 'x')),
         "A sheet name can have at most 31 characters."},
        {&excel.app(), "SheetsInNewWorkbook", Value::i4(255), Value::i4(256),
         "The number must be between 1 and 255."},
        {&range, "Value", Value::text(std::string(32767, 'x')), Value::text(std::string(32768, 'x')),
         "A cell holds valid text of at most 32767 characters."},
        // 8192 and 8194 characters, the equals sign included.
        {&range, "Value", Value::text("=" + repeated("1+", 4095) + "1"),
         Value::text("=" + repeated("1+", 4096) + "1"),
         "The formula is not valid: it is longer than 8192 characters."},
    };
    // The value at the limit goes first and must be accepted, so the refusal that follows can be
    // put down to the excess alone.
    for (const Case& c : cases) {
        EXPECT_EQ(refusalOfPut(*c.target, c.member, c.atLimit), std::make_pair(status::ok, std::string()))
            << c.member;
        EXPECT_EQ(refusalOfPut(*c.target, c.member, c.pastLimit),
                  std::make_pair(status::exception, c.refusal))
            << c.member;
    }
}

TEST(BuiltInApplication, UnknownNamesWrongCallsAndMissingArguments)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    const AutomationObject books = get(excel.app(), "Workbooks");

    auto target = excel.app().target();
    automation::DispId id = 0;
    EXPECT_EQ(target->getIDsOfNames("NoSuchMember", automation::kCallLocale, &id), status::unknownName);
    // id started at 0, so this shows that a failed lookup writes the unknown id instead of leaving
    // the variable as it was.
    EXPECT_EQ(id, automation::kDispIdUnknown);
    EXPECT_EQ(statusOf([&] { get(sheet, "Cellz"); }), status::unknownName);

    automation::DispParams none;
    Value result;
    // An id no member has, passed without an ExcepInfo; the status alone reports the failure.
    EXPECT_EQ(target->invoke(9999, 0, automation::kDispatchPropertyGet, none, &result, nullptr),
              status::memberNotFound);

    // These names exist, so the lookup succeeds and invoke is what refuses: Workbooks and Count
    // can be read but not put, and Add is a method.
    EXPECT_EQ(statusOf([&] { put(excel.app(), "Workbooks", Value::i4(1)); }), status::memberNotFound);
    EXPECT_EQ(statusOf([&] { put(books, "Add", Value::i4(1)); }), status::memberNotFound);
    EXPECT_EQ(statusOf([&] { put(books, "Count", Value::i4(4)); }), status::memberNotFound);
    // The count is checked both ways: Range, Columns and Borders lack the argument they need, and
    // Value gets one it does not take.
    EXPECT_EQ(statusOf([&] { get(sheet, "Range"); }), status::badParamCount);
    EXPECT_EQ(statusOf([&] { get(excel.app(), "Columns"); }), status::badParamCount);
    EXPECT_EQ(statusOf([&] { get(get(sheet, "Range", Value::text("A1")), "Borders"); }),
              status::badParamCount);
    EXPECT_EQ(statusOf([&] { get(get(sheet, "Range", Value::text("A1")), "Value", Value::i4(1)); }),
              status::badParamCount);

    // A put without its named argument is not a put.
    automation::DispParams unnamed;
    unnamed.args.push_back(Value::i4(2));
    // id now stands for SheetsInNewWorkbook, and both invokes below depend on it, so a failed
    // lookup ends the test here.
    ASSERT_EQ(target->getIDsOfNames("SheetsInNewWorkbook", 0, &id), status::ok);
    EXPECT_EQ(target->invoke(id, 0, automation::kDispatchPropertyPut, unnamed, nullptr, nullptr),
              status::paramNotFound);
    // Gets and methods take either flag, as clients pass both.
    automation::DispParams noArgs;
    EXPECT_EQ(target->invoke(id, 0, automation::kDispatchMethod | automation::kDispatchPropertyGet, noArgs,
                             &result, nullptr),
              status::ok);
    // Still the default of 1: the refused put of 2 did not get through.
    EXPECT_EQ(result, Value::i4(1));
}

TEST(BuiltInApplication, MissingObjectsRaiseTheApplicationsException)
{
    ExcelSession excel;
    // Must run before a workbook is added, as Columns on the application needs an active one.
    EXPECT_EQ(statusOf([&] { get(excel.app(), "Columns", Value::i4(1)); }), status::exception)
        << "no workbook yet";
    const AutomationObject sheet = excel.addWorkbookSheet();
    const AutomationObject books = get(excel.app(), "Workbooks");
    const AutomationObject book = get(books, "Item", Value::i4(1));
    const AutomationObject cell = get(sheet, "Range", Value::text("A1"));

    // With one workbook open, 2 is past the end and 0 is below the first index, since counting
    // starts at 1.
    EXPECT_EQ(statusOf([&] { get(books, "Item", Value::i4(2)); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(books, "Item", Value::i4(0)); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(books, "Item", Value::text("Book7")); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(book, "Sheets", Value::i4(5)); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(book, "Worksheets", Value::text("Nope")); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(sheet, "Range", Value::text("A0")); }), status::exception);
    // Columns end at XFD, number 16384 (24 * 676 + 6 * 26 + 4). XFE is therefore 16385, the same
    // step too far as the Columns index below.
    EXPECT_EQ(statusOf([&] { get(sheet, "Range", Value::text("XFE1")); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(sheet, "Range", Value::text("A1:")); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(excel.app(), "Columns", Value::i4(16385)); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(cell, "Borders", Value::i4(3)); }), status::exception);

    // The description travels in EXCEPINFO for the caller that looks.
    auto target = book.target();
    automation::DispId id = 0;
    // Invokes by hand because the get helper would throw and leave no ExcepInfo to inspect. ASSERT
    // stops the test when there is no valid id to go on with.
    ASSERT_EQ(target->getIDsOfNames("Sheets", 0, &id), status::ok);
    automation::DispParams params;
    params.args.push_back(Value::i4(5));
    automation::ExcepInfo info;
    Value result;
    EXPECT_EQ(target->invoke(id, 0, automation::kDispatchPropertyGet, params, &result, &info),
              status::exception);
    EXPECT_EQ(info.description.english(), "There is no sheet 5.");
    // A failed get leaves the caller's result empty.
    EXPECT_TRUE(result.isEmpty());
}

TEST(BuiltInApplication, ReleasesEveryObjectItHandsOut)
{
    // Counts are compared with this starting value, so objects alive before the test do not
    // disturb them.
    const std::size_t before = liveBuiltInObjects();
    // Declared outside the block so that it survives the session and the sheet.
    AutomationObject range;
    {
        ExcelSession excel;
        const AutomationObject sheet = excel.addWorkbookSheet();
        // The workbook collection and the workbook that addWorkbookSheet went through are already
        // released.
        EXPECT_EQ(liveBuiltInObjects(), before + 2) << "the application and the sheet";
        AutomationObject held;
        for (int i = 1; i <= 50; ++i) {
            // held passes from a range to its font and on to the next range. After 50 rounds only
            // the last font is left, so the count is the application, the sheet and that font.
            held = get(sheet, "Range", Value::text("A" + std::to_string(i)));
            held = get(held, "Font");
        }
        EXPECT_EQ(liveBuiltInObjects(), before + 3) << "each reassignment let go of the object before";
        range = get(sheet, "Range", Value::text("C3"));
    }
    // The range outlives the references to its sheet and application, and keeps them working.
    EXPECT_EQ(liveBuiltInObjects(), before + 1);
    // Putting a formula and reading 42 back shows that the sheet and its calculation still work
    // with the range as the sole object left.
    put(range, "Value", Value::text("=2*21"));
    EXPECT_EQ(get(range, "Value"), Value::r8(42));
    // Letting go of the last reference must bring the count back to where it began.
    range.clear();
    EXPECT_EQ(liveBuiltInObjects(), before);
}

TEST(BuiltInApplication, FormattingReadsBackAsTheApplicationGivesIt)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    // Two rows by two columns, so the cells can be made to differ in a cell format and in a column
    // width.
    const AutomationObject range = get(sheet, "Range", Value::text("A1:B2"));
    // Untouched cells read the defaults.
    EXPECT_EQ(get(range, "HorizontalAlignment"), Value::i4(1));
    EXPECT_EQ(get(range, "VerticalAlignment"), Value::i4(-4107));
    EXPECT_EQ(get(get(range, "Borders", Value::i4(9)), "LineStyle"), Value::i4(-4142));
    // White, 0xFFFFFF. The color reads back as a double, although it can be put as an integer.
    EXPECT_EQ(get(get(range, "Interior"), "Color"), Value::r8(16777215));
    EXPECT_EQ(get(range, "NumberFormat"), Value::text("General"));
    EXPECT_EQ(get(range, "ColumnWidth"), Value::r8(8.43));

    // A range whose cells differ reads as null.
    put(get(sheet, "Range", Value::text("B2")), "HorizontalAlignment", Value::i4(-4152));
    EXPECT_EQ(get(range, "HorizontalAlignment"), Value::null());
    // Column A keeps 8.43 while B becomes 30, so the width over both columns has no single value.
    put(get(sheet, "Columns", Value::i4(2)), "ColumnWidth", Value::r8(30));
    EXPECT_EQ(get(range, "ColumnWidth"), Value::null());
    // A column can be named by letter as well as by number.
    EXPECT_EQ(get(get(excel.app(), "Columns", Value::text("B")), "ColumnWidth"), Value::r8(30));

    put(get(sheet, "Range", Value::text("A1:B1")), "HorizontalAlignment", Value::i4(-4108));
    // The corners may come in either order: B1:A1 is the same range as A1:B1. Row 1 is now
    // uniform, so it reads a value again and not null.
    EXPECT_EQ(get(get(sheet, "Range", Value::text("B1:A1")), "HorizontalAlignment"), Value::i4(-4108));
    // Reading Value needs a single cell, although a put may fill a larger range.
    EXPECT_EQ(statusOf([&] { get(range, "Value"); }), status::exception) << "one cell at a time";
}

// A put by member name with the locale a client passes, as COM hands it on.
void putWithLocale(const AutomationObject& target, std::string_view name, const Value& value,
                   automation::Lcid locale)
{
    // The function returns void so that ASSERT can be used, but a failure leaves just this helper
    // and the calling test goes on.
    auto object = target.target();
    automation::DispId id = 0;
    ASSERT_EQ(object->getIDsOfNames(name, locale, &id), status::ok) << name;
    automation::DispParams params;
    params.args.push_back(value);
    params.namedArgs.push_back(automation::kDispIdPropertyPut);
    automation::ExcepInfo info;
    // The same locale goes to the lookup and to the put, so either step would show a dependence on
    // it. The failure message carries the application's own description.
    ASSERT_EQ(object->invoke(id, locale, automation::kDispatchPropertyPut, params, nullptr, &info),
              status::ok)
        << name << " <- " << value.describe() << ": " << info.description.english();
}

TEST(BuiltInApplication, ReadsNumbersAndFormulasTheUsEnglishWayWhateverTheCallersLocale)
{
    // What the export puts, and what a Romanian user would type instead: the
    // latter stays text, as it does in Excel under the locale the export passes.
    const std::pair<const char*, const char*> puts[] = {
        {"A1", "12.50"}, {"A2", "1234567.89"}, {"A3", "=SUM(A1:A2)"}, {"A4", "12,50"}, {"A5", "=SUMA(A1:A2)"},
    };
    // A5 is left out because it is checked apart from the rest. A3 adds 12.5 and 1234567.89 to
    // 1234580.39, which works only if both texts were read as numbers with a decimal point.
    const char* expected = "sheet \"Sheet1\"\n"
                           "A1: number 12.5 numfmt=\"#0.00\"\n"
                           "A2: number 1234567.89 numfmt=\"#0.00\"\n"
                           "A3: formula \"=SUM(A1:A2)\" = 1234580.39 numfmt=\"#0.00\"\n"
                           "A4: text \"12,50\" numfmt=\"#0.00\"\n";
    struct Locale {
        automation::Lcid id;
        const char* name;
    };
    // The expected text is the same for each of these ids, so the locale passed in must have no
    // effect on parsing.
    const Locale locales[] = {{automation::kCallLocale, "the export's"},
                              {0x0800, "LOCALE_SYSTEM_DEFAULT"},
                              {0x0400, "LOCALE_USER_DEFAULT"},
                              {0x0418, "Romanian"},
                              {0x0407, "German"},
                              {0, "none"}};
    for (const Locale& locale : locales) {
        // A new application for each locale, so cells written under one cannot make the next one
        // pass.
        ExcelSession excel;
        const AutomationObject sheet = excel.addWorkbookSheet();
        // The format covers all five cells before they are filled, so it shows in the dump on the
        // text cell A4 too.
        putWithLocale(get(sheet, "Range", Value::text("A1:A5")), "NumberFormat", Value::text("#0.00"),
                      locale.id);
        for (const auto& [cell, text] : puts)
            putWithLocale(get(sheet, "Range", Value::text(cell)), "Value", Value::text(text), locale.id);
        std::string dump = dumpOf(sheet);
        // An unknown function is the formula's own error, whatever the locale.
        const std::size_t unknown = dump.find("A5: formula \"=SUMA(A1:A2)\" = #NAME?");
        // EXPECT lets the remaining locales run when one fails.
        EXPECT_NE(unknown, std::string::npos) << locale.name << "\n" << dump;
        // Cuts the A5 line from its start through its newline, whatever follows the error value.
        // With no newline, npos + 1 wraps to 0 and the length becomes huge, so erase stops at the
        // end of the string.
        if (unknown != std::string::npos)
            dump.erase(unknown, dump.find('\n', unknown) + 1 - unknown);
        // With A5 gone the rest must match in full, so a stray cell or a changed format fails as
        // well.
        EXPECT_EQ(dump, expected) << locale.name;
    }
}

} // namespace
} // namespace plataora::spreadsheet::test
