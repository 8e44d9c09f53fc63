// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Which names a worksheet accepts, put through Worksheet.Name.

#include "excel_session.h"

#include <gtest/gtest.h>

namespace plataora::spreadsheet::test {
namespace {

namespace status = automation::status;

std::string repeated(std::string_view unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

struct NameCase {
    std::string name;
    bool accepted;
};

class SheetName : public testing::TestWithParam<NameCase> { };

TEST_P(SheetName, IsAcceptedOnlyWhereTheApplicationWouldTakeIt)
{
    const NameCase& c = GetParam();
    ExcelSession excel;
    put(excel.app(), "SheetsInNewWorkbook", Value::i4(2));
    const AutomationObject first = excel.addWorkbookSheet();

    const HResult hr = statusOf([&] { put(first, "Name", Value::text(c.name)); });
    EXPECT_EQ(hr, c.accepted ? status::ok : status::exception) << '"' << c.name << '"';
    EXPECT_EQ(get(first, "Name"), Value::text(c.accepted ? c.name : "Sheet1")) << '"' << c.name << '"';
}

INSTANTIATE_TEST_SUITE_P(
    BuiltInApplication, SheetName,
    testing::Values(NameCase{"Ore didactice", true}, NameCase{"Normă și oră țintă ăîâ", true},
                    NameCase{"", false}, NameCase{repeated("x", 31), true},
                    NameCase{repeated("x", 32), false},
                    // Characters count, not bytes: 31 two-byte letters fit.
                    NameCase{repeated("ș", 31), true}, NameCase{repeated("ș", 32), false},
                    NameCase{"a:b", false}, NameCase{"a\\b", false}, NameCase{"a/b", false},
                    NameCase{"a?b", false}, NameCase{"a*b", false}, NameCase{"a[b", false},
                    NameCase{"a]b", false}, NameCase{"'quoted", false}, NameCase{"quoted'", false},
                    NameCase{"it's", true}, NameCase{"History", false}, NameCase{"HISTORY", false},
                    NameCase{"History 2", true},
                    // Unique in the workbook without regard to case, also for ș and Ș.
                    NameCase{"sheet2", false}, NameCase{"SHEET1", true}, NameCase{"Sheet 2", true},
                    NameCase{"\xC8\x98", true}, // Ș
                    NameCase{"bad \xC3", false}, // not UTF-8
                    // The workbook's XML cannot carry control characters: a reader
                    // refuses the whole file (found by fuzzing).
                    NameCase{std::string("com\0\0\0\0.cx", 10), false}, NameCase{"tab\there", false},
                    NameCase{"bell\x07", false}, NameCase{"\xEF\xBF\xBF", false}, // U+FFFF
                    NameCase{"\xC2\xA0nbsp", true})); // U+00A0 is text

TEST(BuiltInApplication, SheetNamesCompareWithoutRegardToRomanianCase)
{
    ExcelSession excel;
    put(excel.app(), "SheetsInNewWorkbook", Value::i4(2));
    const AutomationObject first = excel.addWorkbookSheet();
    const AutomationObject book = get(get(excel.app(), "Workbooks"), "Item", Value::i4(1));
    const AutomationObject second = get(book, "Sheets", Value::i4(2));
    put(first, "Name", Value::text("Științe"));
    EXPECT_EQ(statusOf([&] { put(second, "Name", Value::text("ȘTIINȚE")); }), status::exception);
    EXPECT_EQ(get(get(book, "Sheets", Value::text("științe")), "Name"), Value::text("Științe"));
}

} // namespace
} // namespace plataora::spreadsheet::test
