// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "teaching_report.h"

namespace plataora::spreadsheet::test {

namespace {

// Writes a small teaching-load report into a worksheet by late-bound puts, and holds the exact
// text its dump must give. The two public functions are a pair: a change to a cell, format or
// width in the first needs the same change in the second. Cells and heading formats go in first
// and column formats last, so where both set a property the column's value stands.
void setCell(const AutomationObject& sheet, const char* at, const Value& value)
{
    put(get(sheet, "Range", Value::text(at)), "Value", value);
}

} // namespace

// Columns are reached through the application, which takes them from the active workbook's first
// sheet. The sheet passed in must therefore be that sheet, or the column formats land elsewhere.
void writeTeachingReport(const ExcelSession& excel, const AutomationObject& sheet)
{
    put(sheet, "Name", Value::text("Normă și ore țintă"));
    const char* headings[] = {"Nr.", "Disciplina", "Formația", "Curs", "Seminar", "Laborator", "Total ore"};
    // Builds the address from the index: i = 0 gives "A1" and i = 6 gives "G1". The temporary
    // string lives until setCell has returned, so its c_str() stays valid for the call.
    for (int i = 0; i < 7; ++i)
        setCell(sheet, (std::string(1, static_cast<char>('A' + i)) + "1").c_str(), Value::text(headings[i]));
    const AutomationObject heading = get(sheet, "Range", Value::text("A1:G1"));
    put(heading, "HorizontalAlignment", Value::i4(-4108));
    put(heading, "VerticalAlignment", Value::i4(-4108));
    put(heading, "WrapText", Value::boolean(true));
    put(get(heading, "Font"), "Bold", Value::boolean(true));
    // Border 9 with line style 1 is what the dump shows as border-bottom=continuous.
    put(get(heading, "Borders", Value::i4(9)), "LineStyle", Value::i4(1));
    // The red byte is the lowest: 13564885 is 0xCEFBD5, so red is D5, green FB and blue CE, and
    // the dump writes #D5FBCE.
    put(get(heading, "Interior"), "Color", Value::ui4(13564885));

    setCell(sheet, "A2", Value::i4(1));
    setCell(sheet, "B2", Value::text("Analiză matematică"));
    setCell(sheet, "C2", Value::text("AM1"));
    setCell(sheet, "D2", Value::i4(28));
    // Integers and doubles end up as the same kind of cell: the dump has "number 28" for D2 and
    // "number 14" for E2.
    setCell(sheet, "E2", Value::r8(14));
    // Text that reads as a number becomes one, so F2 dumps as number 0 and G2 sums 28 + 14 + 0 =
    // 42.
    setCell(sheet, "F2", Value::text("0"));
    setCell(sheet, "G2", Value::text("=SUM(D2:F2)"));
    setCell(sheet, "A3", Value::i4(2));
    setCell(sheet, "B3", Value::text("Programare"));
    // After an apostrophe, texts that would otherwise be a formula stay texts.
    setCell(sheet, "C3", Value::text("'=INF2"));
    setCell(sheet, "D3", Value::i4(28));
    setCell(sheet, "E3", Value::r8(0));
    setCell(sheet, "F3", Value::r8(28.5));
    setCell(sheet, "G3", Value::text("=SUM(D3:F3)"));
    setCell(sheet, "B4", Value::text("'+Total"));
    // One formula put on four cells shifts its relative references by column: E4 gets =SUM(E2:E3)
    // and G4 gets =SUM(G2:G3), which is 42 + 56.5 = 98.5.
    setCell(sheet, "D4:G4", Value::text("=SUM(D2:D3)"));
    // The range takes in A4 and C4, which hold no value; their format alone brings them into the
    // dump as blank cells.
    const AutomationObject totals = get(sheet, "Range", Value::text("A4:G4"));
    put(get(totals, "Font"), "Bold", Value::boolean(true));
    put(get(totals, "Interior"), "Color", Value::ui4(16777160));

    // Column numbers count from 1. Columns 4 to 6 get no width, so the dump has none for them, and
    // E has no column line at all.
    const std::pair<int, float> widths[] = {{1, 5}, {2, 30}, {3, 12}, {7, 12}};
    for (const auto& [column, width] : widths)
        put(get(excel.app(), "Columns", Value::i4(column)), "ColumnWidth", Value::r4(width));
    // Must follow the heading formats: the column's alignment replaces the centering in D1, F1 and
    // G1, while A1, B1, C1 and E1 stay centered.
    put(get(excel.app(), "Columns", Value::i4(4)), "HorizontalAlignment", Value::i4(-4131));
    put(get(excel.app(), "Columns", Value::i4(6)), "HorizontalAlignment", Value::i4(-4152));
    put(get(excel.app(), "Columns", Value::i4(7)), "HorizontalAlignment", Value::i4(-4152));
    // Reaches the cells already filled in column G, the text heading G1 included, so their dump
    // lines end in numfmt.
    put(get(excel.app(), "Columns", Value::i4(7)), "NumberFormat", Value::text("#0.00"));
}

std::string teachingReportDump()
{
    // Holds what the seven headings share. The horizontal alignment stays out because it differs
    // by column and comes before this part in a dump line.
    const std::string h = " valign=center wrap bold border-bottom=continuous fill=#D5FBCE";
    // The same for the total row; an alignment comes before it and a number format after it.
    const std::string t = " bold fill=#C8FFFF";
    // Column lines come first, then the cells row by row from left to right. The text must match
    // to the character, the final newline included.
    return "sheet \"Normă și ore țintă\"\n"
           "column A: width=5\n"
           "column B: width=30\n"
           "column C: width=12\n"
           "column D: halign=left\n"
           "column F: halign=right\n"
           "column G: width=12 halign=right numfmt=\"#0.00\"\n"
           "A1: text \"Nr.\" halign=center"
        + h
        + "\n"
          "B1: text \"Disciplina\" halign=center"
        + h
        + "\n"
          "C1: text \"Formația\" halign=center"
        + h
        + "\n"
          "D1: text \"Curs\" halign=left"
        + h
        + "\n"
          "E1: text \"Seminar\" halign=center"
        + h
        + "\n"
          "F1: text \"Laborator\" halign=right"
        + h
        + "\n"
          "G1: text \"Total ore\" halign=right"
        + h
        + " numfmt=\"#0.00\"\n"
          "A2: number 1\n"
          "B2: text \"Analiză matematică\"\n"
          "C2: text \"AM1\"\n"
          "D2: number 28 halign=left\n"
          "E2: number 14\n"
          "F2: number 0 halign=right\n"
          "G2: formula \"=SUM(D2:F2)\" = 42 halign=right numfmt=\"#0.00\"\n"
          "A3: number 2\n"
          "B3: text \"Programare\"\n"
          "C3: text \"=INF2\" quote-prefix\n"
          "D3: number 28 halign=left\n"
          "E3: number 0\n"
          "F3: number 28.5 halign=right\n"
          "G3: formula \"=SUM(D3:F3)\" = 56.5 halign=right numfmt=\"#0.00\"\n"
          "A4: blank"
        + t
        + "\n"
          "B4: text \"+Total\" quote-prefix"
        + t
        + "\n"
          "C4: blank"
        + t
        + "\n"
          "D4: formula \"=SUM(D2:D3)\" = 56 halign=left"
        + t
        + "\n"
          "E4: formula \"=SUM(E2:E3)\" = 14"
        + t
        + "\n"
          "F4: formula \"=SUM(F2:F3)\" = 28.5 halign=right"
        + t
        + "\n"
          "G4: formula \"=SUM(G2:G3)\" = 98.5 halign=right"
        + t + " numfmt=\"#0.00\"\n";
}

} // namespace plataora::spreadsheet::test
