// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a cell becomes from the value put into it, and what it gives back.

#include "excel_session.h"

#include "common/spreadsheet_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plataora::spreadsheet::test {
namespace {

namespace status = automation::status;

struct ValueCase {
    Value put;
    Value got;
    std::string dumped; // the cell's line in the sheet dump, empty where the cell is empty
};

class CellValue : public testing::TestWithParam<ValueCase> { };

TEST_P(CellValue, IsStoredAsTheApplicationReadsIt)
{
    const ValueCase& c = GetParam();
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    const AutomationObject cell = get(sheet, "Range", Value::text("B3"));
    put(cell, "Value", c.put);
    EXPECT_EQ(get(cell, "Value"), c.got) << c.put.describe();
    const std::string expected = "sheet \"Sheet1\"\n" + (c.dumped.empty() ? "" : "B3: " + c.dumped + "\n");
    EXPECT_EQ(dumpOf(sheet), expected) << c.put.describe();
}

INSTANTIATE_TEST_SUITE_P(
    BuiltInApplication, CellValue,
    testing::Values(
        ValueCase{Value::text("12"), Value::r8(12), "number 12"},
        ValueCase{Value::text("  12.5 "), Value::r8(12.5), "number 12.5"},
        ValueCase{Value::text("-1.5e3"), Value::r8(-1500), "number -1500"},
        ValueCase{Value::text("+.25"), Value::r8(0.25), "number 0.25"},
        ValueCase{Value::text("7."), Value::r8(7), "number 7"},
        ValueCase{Value::text("1,5"), Value::text("1,5"), "text \"1,5\""},
        ValueCase{Value::text("12 ore"), Value::text("12 ore"), "text \"12 ore\""},
        ValueCase{Value::text("1e"), Value::text("1e"), "text \"1e\""},
        ValueCase{Value::text("inf"), Value::text("inf"), "text \"inf\""},
        ValueCase{Value::text("nan"), Value::text("nan"), "text \"nan\""},
        ValueCase{Value::text("0x1A"), Value::text("0x1A"), "text \"0x1A\""},
        ValueCase{Value::text("1e999"), Value::text("1e999"), "text \"1e999\""},
        ValueCase{Value::text("'007"), Value::text("007"), "text \"007\" quote-prefix"},
        // Whatever follows the apostrophe is kept as it stands, a formula's "=" too.
        ValueCase{Value::text("'=Pop Ion"), Value::text("=Pop Ion"), "text \"=Pop Ion\" quote-prefix"},
        ValueCase{Value::text("''O'Brien"), Value::text("'O'Brien"), "text \"'O'Brien\" quote-prefix"},
        ValueCase{Value::text("'"), Value::text(""), "text \"\" quote-prefix"},
        ValueCase{Value::text("Anul I, seria \"A\""), Value::text("Anul I, seria \"A\""),
                  "text \"Anul I, seria \\\"A\\\"\""},
        ValueCase{Value::text("=1+2"), Value::r8(3), "formula \"=1+2\" = 3"},
        ValueCase{Value::text(""), Value(), ""}, ValueCase{Value::i4(-7), Value::r8(-7), "number -7"},
        ValueCase{Value::ui4(4000000000u), Value::r8(4000000000.0), "number 4000000000"},
        ValueCase{Value::r4(0.5f), Value::r8(0.5), "number 0.5"},
        ValueCase{Value::r8(0.1), Value::r8(0.1), "number 0.1"},
        ValueCase{Value::boolean(true), Value::boolean(true), "bool TRUE"}, ValueCase{Value(), Value(), ""},
        ValueCase{Value::null(), Value(), ""}));

TEST(BuiltInApplication, EmptyingACellKeepsItsFormatting)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    const AutomationObject cell = get(sheet, "Range", Value::text("A1"));
    put(cell, "Value", Value::text("'x"));
    put(get(cell, "Font"), "Bold", Value::boolean(true));
    put(cell, "Value", Value::text(""));
    // The apostrophe belonged to the text, which is gone.
    EXPECT_EQ(dumpOf(sheet), "sheet \"Sheet1\"\nA1: blank bold\n");
}

TEST(BuiltInApplication, AValuePutOnARangeFillsEachCell)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    put(get(sheet, "Range", Value::text("A1:A2")), "Value", Value::i4(2));
    // A formula is copied as a person would fill it down: relative references move.
    put(get(sheet, "Range", Value::text("B1:B2")), "Value", Value::text("=A1*10+$A$1"));
    EXPECT_EQ(dumpOf(sheet),
              "sheet \"Sheet1\"\n"
              "A1: number 2\n"
              "B1: formula \"=A1*10+$A$1\" = 22\n"
              "A2: number 2\n"
              "B2: formula \"=A2*10+$A$1\" = 22\n");
    EXPECT_EQ(statusOf([&] { put(get(sheet, "Columns", Value::i4(3)), "Value", Value::i4(1)); }),
              status::exception);
}

// A two-dimensional array put on a range of its shape: each element entered in
// its own cell as a value put on that cell alone would be.
TEST(BuiltInApplication, AnArrayPutOnARangeEntersEachElementAsItsCellWould)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    put(sheet, "Name", Value::text("S"));
    const Value t[] = {Value::text("12.50"), Value::text("'=Pop"), Value(),        Value::text("=SUM(A2:B2)"),
                       Value::text("-5"),    Value::text("@x"),    Value::r8(0.5), Value::boolean(true),
                       Value::text("'007")};
    put(get(sheet, "Range", Value::text("A2:C4")), "Value", Value::array(3, 3, {t, t + 9}));
    // A one-row range takes a 1 x N array.
    put(get(sheet, "Range", Value::text("B6:C6")), "Value",
        Value::array(1, 2, {Value::text("+40"), Value::text("Total")}));
    EXPECT_EQ(dumpOf(sheet),
              "sheet \"S\"\n"
              "A2: number 12.5\n"
              "B2: text \"=Pop\" quote-prefix\n"
              "A3: formula \"=SUM(A2:B2)\" = 12.5\n"
              "B3: number -5\n"
              "C3: text \"@x\"\n"
              "A4: number 0.5\n"
              "B4: bool TRUE\n"
              "C4: text \"007\" quote-prefix\n"
              "B6: number 40\n"
              "C6: text \"Total\"\n");
}

TEST(BuiltInApplication, AnArrayOfAnotherShapeOrWithArraysInItIsRefusedAndChangesNothing)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    const auto texts = [](int n) {
        return std::vector<Value>(static_cast<std::size_t>(n), Value::text("x"));
    };
    const struct {
        const char* range;
        Value array;
        HResult status;
    } refused[] = {
        {"A1:C2", Value::array(2, 2, texts(4)), status::exception}, // smaller: Excel would leave #N/A
        {"A1:B2", Value::array(3, 2, texts(6)), status::exception}, // larger
        {"A1:C1", Value::array(3, 1, texts(3)), status::exception}, // a column for a row
        {"A1:B1", Value::array(1, 2, {Value::text("x"), Value::array(1, 1, texts(1))}), status::typeMismatch},
        {"A1:B1", Value::array(1, 2, {Value::text("x"), Value::text("=1+")}), status::exception},
        {"A1:B1,A3:B3", Value::array(1, 2, texts(2)), status::exception}, // several areas
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.range) + " = " + c.array.describe());
        EXPECT_EQ(statusOf([&] { put(get(sheet, "Range", Value::text(c.range)), "Value", c.array); }),
                  c.status);
        EXPECT_EQ(dumpOf(sheet), "sheet \"Sheet1\"\n");
    }
}

// Rows apart, styled as one range, as the export styles its totals rows; a
// reference longer than Excel's Range takes is refused.
TEST(BuiltInApplication, ARangeOfSeveralAreasFormatsEachArea)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    const AutomationObject rows = get(sheet, "Range", Value::text("A1:B1,B3:C3"));
    put(get(rows, "Font"), "Bold", Value::boolean(true));
    put(get(rows, "Borders", Value::i4(9)), "LineStyle", Value::i4(1));
    EXPECT_EQ(get(get(rows, "Font"), "Bold"), Value::boolean(true));
    EXPECT_EQ(dumpOf(sheet),
              "sheet \"Sheet1\"\n"
              "A1: blank bold border-bottom=continuous\n"
              "B1: blank bold border-bottom=continuous\n"
              "B3: blank bold border-bottom=continuous\n"
              "C3: blank bold border-bottom=continuous\n");
    std::string reference = "A1:G1";
    for (int row = 3; reference.size() + 8 <= kMaxRangeReferenceLength; row += 2)
        reference += ",A" + std::to_string(row) + ":G" + std::to_string(row);
    EXPECT_EQ(statusOf([&] { get(sheet, "Range", Value::text(reference)); }), status::ok);
    reference.resize(kMaxRangeReferenceLength, ' ');
    EXPECT_EQ(statusOf([&] { get(sheet, "Range", Value::text(reference + "A")); }), status::exception);
    EXPECT_EQ(statusOf([&] { get(sheet, "Range", Value::text("A1:B1,")); }), status::exception);
}

// Application.Union joins ranges of several areas into one range, which the
// export styles its totals rows with; what Excel refuses is refused.
TEST(BuiltInApplication, UnionFormatsTheAreasOfEveryRangeItJoins)
{
    ExcelSession excel;
    put(excel.app(), "SheetsInNewWorkbook", Value::i4(2));
    const AutomationObject sheet = excel.addWorkbookSheet();
    const AutomationObject rows = automation::callMethod(excel.app(), "Union",
                                                         {get(sheet, "Range", Value::text("A1:B1,B3:C3")),
                                                          get(sheet, "Range", Value::text("A5")),
                                                          get(sheet, "Range", Value::text("C7:C8"))});
    put(get(rows, "Font"), "Bold", Value::boolean(true));
    put(get(rows, "Interior"), "Color", Value::ui4(16777160));
    EXPECT_EQ(get(get(rows, "Font"), "Bold"), Value::boolean(true));
    EXPECT_EQ(dumpOf(sheet),
              "sheet \"Sheet1\"\n"
              "A1: blank bold fill=#C8FFFF\n"
              "B1: blank bold fill=#C8FFFF\n"
              "B3: blank bold fill=#C8FFFF\n"
              "C3: blank bold fill=#C8FFFF\n"
              "A5: blank bold fill=#C8FFFF\n"
              "C7: blank bold fill=#C8FFFF\n"
              "C8: blank bold fill=#C8FFFF\n");
    // A union is joined again as any range is.
    const AutomationObject more =
        automation::callMethod(excel.app(), "Union", {rows.value(), get(sheet, "Range", Value::text("E9"))});
    put(get(more, "Borders", Value::i4(9)), "LineStyle", Value::i4(1));
    EXPECT_NE(dumpOf(sheet).find("E9: blank border-bottom=continuous\n"), std::string::npos);
    EXPECT_NE(dumpOf(sheet).find("C8: blank bold border-bottom=continuous fill=#C8FFFF\n"),
              std::string::npos);

    const Value cell = get(sheet, "Range", Value::text("A1"));
    const Value otherSheet = get(get(get(excel.app(), "Workbooks", Value::i4(1)), "Sheets", Value::i4(2)),
                                 "Range", Value::text("A1"));
    ExcelSession elsewhere;
    const Value otherApplication = get(elsewhere.addWorkbookSheet(), "Range", Value::text("A1"));
    const std::string before = dumpOf(sheet);
    const struct {
        const char* what;
        std::vector<Value> arguments;
        HResult status;
    } refused[] = {
        {"one range", {cell}, status::badParamCount},
        {"31 ranges", std::vector<Value>(31, cell), status::badParamCount},
        {"a text", {cell, Value::text("B2")}, status::typeMismatch},
        {"a sheet", {sheet.value(), cell}, status::typeMismatch},
        {"two sheets", {cell, otherSheet}, status::exception},
        {"another application's range", {cell, otherApplication}, status::typeMismatch},
    };
    for (const auto& c : refused)
        EXPECT_EQ(statusOf([&] { automation::callMethod(excel.app(), "Union", c.arguments); }), c.status)
            << c.what;
    EXPECT_EQ(statusOf([&] { automation::callMethod(excel.app(), "Union", std::vector<Value>(30, cell)); }),
              status::ok);
    // A value goes into a range of one area only, a union's too.
    EXPECT_EQ(statusOf([&] { put(rows, "Value", Value::text("x")); }), status::exception);
    EXPECT_EQ(dumpOf(sheet), before);
}

} // namespace
} // namespace plataora::spreadsheet::test
