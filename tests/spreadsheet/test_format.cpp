// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Which formatting a cell ends up with when ranges and whole columns set it in turn.

#include "excel_session.h"

#include <gtest/gtest.h>

namespace plataora::spreadsheet::test {
namespace {

// One value serves for both directions: the heading test puts it into HorizontalAlignment and
// VerticalAlignment alike.
constexpr std::int32_t kCenter = -4108;
constexpr std::int32_t kLeft = -4131;
constexpr std::int32_t kRight = -4152;

TEST(BuiltInApplication, ColumnFormatsSetAfterTheHeadingsWinInTheirColumns)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    const AutomationObject headings = get(sheet, "Range", Value::text("A1:G1"));
    put(headings, "HorizontalAlignment", Value::i4(kCenter));
    put(headings, "VerticalAlignment", Value::i4(kCenter));
    put(headings, "WrapText", Value::boolean(true));
    put(get(headings, "Font"), "Bold", Value::boolean(true));
    // The index picks the edge and the value the line: the dump shows this pair as
    // border-bottom=continuous.
    put(get(headings, "Borders", Value::i4(9)), "LineStyle", Value::i4(1));
    // Colours carry red in the lowest byte: 13564885 is 0xCEFBD5, so red D5, green FB and blue CE,
    // which the dump writes in the usual order as #D5FBCE.
    put(get(headings, "Interior"), "Color", Value::ui4(13564885));
    put(get(sheet, "Range", Value::text("A1")), "Value", Value::text("Nr."));
    put(get(sheet, "Range", Value::text("G1")), "Value", Value::text("Total"));

    // A column format must also overwrite what its existing cells hold, but only for the property
    // being set: D1 turns from center to left and keeps its wrap, bold, border and fill.
    put(get(excel.app(), "Columns", Value::i4(4)), "HorizontalAlignment", Value::i4(kLeft));
    for (int column : {6, 7})
        put(get(excel.app(), "Columns", Value::i4(column)), "HorizontalAlignment", Value::i4(kRight));
    put(get(excel.app(), "Columns", Value::i4(7)), "NumberFormat", Value::text("#0.00"));
    // The width belongs to the column alone, so it appears in the column G line and in neither G1
    // nor G2.
    put(get(excel.app(), "Columns", Value::i4(7)), "ColumnWidth", Value::r4(12));
    // G2 is first written after its column was formatted and must take over the right alignment
    // and the number format by itself.
    put(get(sheet, "Range", Value::text("G2")), "Value", Value::r8(4.5));

    // The part all seven headings share; only halign before it and numfmt after it differ from
    // cell to cell.
    const std::string heading = " valign=center wrap bold border-bottom=continuous fill=#D5FBCE";
    EXPECT_EQ(dumpOf(sheet),
              "sheet \"Sheet1\"\n"
              "column D: halign=left\n"
              "column F: halign=right\n"
              "column G: width=12 halign=right numfmt=\"#0.00\"\n"
              "A1: text \"Nr.\" halign=center"
                  + heading
                  + "\n"
                    "B1: blank halign=center"
                  + heading
                  + "\n"
                    "C1: blank halign=center"
                  + heading
                  + "\n"
                    "D1: blank halign=left"
                  + heading
                  + "\n"
                    "E1: blank halign=center"
                  + heading
                  + "\n"
                    "F1: blank halign=right"
                  + heading
                  + "\n"
                    "G1: text \"Total\" halign=right"
                  + heading
                  + " numfmt=\"#0.00\"\n"
                    "G2: number 4.5 halign=right numfmt=\"#0.00\"\n");

    // The last write wins again: a cell set after its column.
    put(get(sheet, "Range", Value::text("D1")), "HorizontalAlignment", Value::i4(kCenter));
    EXPECT_EQ(get(get(sheet, "Range", Value::text("D1")), "HorizontalAlignment"), Value::i4(kCenter));
    // D2 was never written and has no line in the dump, so its alignment can only come from column
    // D.
    EXPECT_EQ(get(get(sheet, "Range", Value::text("D2")), "HorizontalAlignment"), Value::i4(kLeft));
}

TEST(BuiltInApplication, EdgesAndColumnWidthsBelongToTheRangesEdgesAndColumns)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    // The corners come in reverse order, with mixed case and "$" signs; the range is still B2:C3.
    const AutomationObject block = get(sheet, "Range", Value::text("$C$3:b2"));
    put(get(block, "Borders", Value::i4(9)), "LineStyle", Value::i4(1));
    // An edge is that of the whole block, not of each cell: the left line reaches only B2 and B3,
    // the bottom line above only B3 and C3. The style is given as a double here and must count
    // like an integer.
    put(get(block, "Borders", Value::i4(7)), "LineStyle", Value::r8(-4115));
    put(block, "ColumnWidth", Value::i4(5));
    put(get(block, "Interior"), "Color", Value::ui4(16777160));
    EXPECT_EQ(dumpOf(sheet),
              "sheet \"Sheet1\"\n"
              "column B: width=5\n"
              "column C: width=5\n"
              "B2: blank border-left=dash fill=#C8FFFF\n"
              "C2: blank fill=#C8FFFF\n"
              "B3: blank border-left=dash border-bottom=continuous fill=#C8FFFF\n"
              "C3: blank border-bottom=continuous fill=#C8FFFF\n");
    EXPECT_EQ(get(get(block, "Borders", Value::i4(9)), "LineStyle"), Value::i4(1));
    // An edge that was never set reads as a number of its own, not as an empty value.
    EXPECT_EQ(get(get(block, "Borders", Value::i4(8)), "LineStyle"), Value::i4(-4142));
}

} // namespace
} // namespace plataora::spreadsheet::test
