// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a cell becomes from the value put into it, and what it gives back.

#include "excel_session.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace plataora::spreadsheet::test
