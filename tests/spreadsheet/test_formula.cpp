// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Formulas put into cells: what they compute, how they are written back, and
// which ones the application refuses.

#include "common/error.h"
#include "excel_session.h"
#include "spreadsheet/model/formula.h"

#include <gtest/gtest.h>

namespace plataora::spreadsheet::test {
namespace {

namespace status = automation::status;

/// A1:A3 = 1, 2, 3; B1 a text; B2 a truth value; B3 a number written as text.
AutomationObject sheetWithData(ExcelSession& excel)
{
    const AutomationObject sheet = excel.addWorkbookSheet();
    const std::pair<const char*, Value> cells[] = {
        {"A1", Value::i4(1)},       {"A2", Value::r8(2)},         {"A3", Value::text("3")},
        {"B1", Value::text("ore")}, {"B2", Value::boolean(true)}, {"B3", Value::text("'5")},
    };
    for (const auto& [at, value] : cells)
        put(get(sheet, "Range", Value::text(at)), "Value", value);
    return sheet;
}

struct FormulaCase {
    const char* typed;
    Value shown;
    const char* written; // as the dump and the file carry it
};

class FormulaValue : public testing::TestWithParam<FormulaCase> { };

TEST_P(FormulaValue, ComputesWhatTheApplicationWould)
{
    const FormulaCase& c = GetParam();
    ExcelSession excel;
    const AutomationObject sheet = sheetWithData(excel);
    const AutomationObject cell = get(sheet, "Range", Value::text("D1"));
    put(cell, "Value", Value::text(c.typed));
    EXPECT_EQ(get(cell, "Value"), c.shown) << c.typed;
    const std::string dump = dumpOf(sheet);
    EXPECT_NE(dump.find(std::string("D1: formula \"") + c.written + "\""), std::string::npos) << dump;
}

INSTANTIATE_TEST_SUITE_P(
    BuiltInApplication, FormulaValue,
    testing::Values(FormulaCase{"=A1+A2*A3", Value::r8(7), "=A1+A2*A3"},
                    FormulaCase{"=(A1+A2)*A3", Value::r8(9), "=(A1+A2)*A3"},
                    FormulaCase{"= 10 / 4 - -1", Value::r8(3.5), "=10/4--1"},
                    FormulaCase{"=-A2^2", Value::r8(4), "=-A2^2"},
                    FormulaCase{"=2^3^2", Value::r8(64), "=2^3^2"},
                    FormulaCase{"=1.5e2/3", Value::r8(50), "=150/3"},
                    FormulaCase{"=sum(a1:a3)", Value::r8(6), "=SUM(A1:A3)"},
                    // Corners are put in order row by row and column by column, each with its own "$".
                    FormulaCase{"=SUM($A$3:A1)", Value::r8(6), "=SUM($A1:A$3)"},
                    FormulaCase{"=SUM(A1:A3, 10, A1)", Value::r8(17), "=SUM(A1:A3,10,A1)"},
                    // Texts and truth values in referred cells are passed over.
                    FormulaCase{"=SUM(A1:B3)", Value::r8(6), "=SUM(A1:B3)"},
                    FormulaCase{"=SUM(B1:B3)", Value::r8(0), "=SUM(B1:B3)"},
                    FormulaCase{"=SUM(A:A)", Value::r8(6), "=SUM(A:A)"},
                    // A range below the formula's own cell, in its column: no cycle.
                    FormulaCase{"=SUM(C5:D9)+1", Value::r8(1), "=SUM(C5:D9)+1"},
                    FormulaCase{"=B3+1", Value::r8(6), "=B3+1"}, FormulaCase{"=C9", Value::r8(0), "=C9"},
                    FormulaCase{"=\"x\"", Value::text("x"), R"(=\"x\")"},
                    FormulaCase{"=A1/0", Value::text("#DIV/0!"), "=A1/0"},
                    FormulaCase{"=B1*2", Value::text("#VALUE!"), "=B1*2"},
                    FormulaCase{"=SUM(A1,A1/0)", Value::text("#DIV/0!"), "=SUM(A1,A1/0)"},
                    FormulaCase{"=AVERAGE(A1:A3)", Value::text("#NAME?"), "=AVERAGE(A1:A3)"}));

TEST(BuiltInApplication, RefusesFormulasItCannotRead)
{
    ExcelSession excel;
    const AutomationObject sheet = sheetWithData(excel);
    const AutomationObject cell = get(sheet, "Range", Value::text("D1"));
    put(cell, "Value", Value::text("=A1"));
    const std::string before = dumpOf(sheet);
    for (const char* typed :
         {"=", "=1+", "=SUM()", "=(1", "=1)", "=SUM(A1", "=A1:", "=1 2", "=\"open", "=1+#", "=A1:7"}) {
        EXPECT_EQ(statusOf([&] { put(cell, "Value", Value::text(typed)); }), status::exception) << typed;
    }
    EXPECT_EQ(dumpOf(sheet), before) << "a refused formula leaves the cell as it was";
}

TEST(BuiltInApplication, DeepNestingIsRefusedNotOverflowed)
{
    ExcelSession excel;
    const AutomationObject cell = get(excel.addWorkbookSheet(), "Range", Value::text("A1"));
    // Within the length limit, each of these once ran the parser out of stack.
    const std::string signs = "=" + std::string(8000, '-') + "1";
    const std::string groups = "=" + std::string(4000, '(') + "1" + std::string(4000, ')');
    const std::string sums = [] {
        std::string out = "=";
        for (int i = 0; i < 1000; ++i)
            out += "SUM(";
        return out + "1" + std::string(1000, ')');
    }();
    for (const std::string& typed : {signs, groups, sums}) {
        EXPECT_EQ(statusOf([&] { put(cell, "Value", Value::text(typed)); }), status::exception)
            << typed.substr(0, 12);
        try {
            Formula::parse(typed);
            ADD_FAILURE() << "read: " << typed.substr(0, 12);
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), "The formula is not valid: it nests more than 256 levels deep.");
        }
    }
    // Deep, but as deep as people write: kept.
    const std::string fine =
        "=" + std::string(100, '(') + "-1" + std::string(100, ')') + "+" + std::string(100, '-') + "2";
    put(cell, "Value", Value::text(fine));
    EXPECT_EQ(get(cell, "Value"), Value::r8(1));
    // A long flat chain is not nesting.
    std::string chain = "=1";
    for (int i = 0; i < 2000; ++i)
        chain += "+1";
    put(cell, "Value", Value::text(chain));
    EXPECT_EQ(get(cell, "Value"), Value::r8(2001));
}

TEST(BuiltInApplication, FormulasPastTheLengthLimitOnceWrittenAreRefused)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    // Typed within 8192 characters; its copies further down refer to A10 and
    // grow past them. Such a copy was once kept as no formula at all, and the
    // sheet crashed when it computed it (found by fuzzing).
    std::string references = "=A1";
    while (references.size() < 8100)
        references += "+A1";
    const AutomationObject column = get(sheet, "Range", Value::text("B1:B10"));
    EXPECT_EQ(statusOf([&] { put(column, "Value", Value::text(references)); }), status::exception);
    EXPECT_NO_THROW(dumpOf(sheet));
    // Numbers are written out in full: 1e15 takes 16 characters, not 4.
    std::string numbers = "=1e15";
    while (numbers.size() < 8000)
        numbers += "+1e15";
    const AutomationObject cell = get(sheet, "Range", Value::text("C1"));
    EXPECT_EQ(statusOf([&] { put(cell, "Value", Value::text(numbers)); }), status::exception);
    EXPECT_EQ(get(cell, "Value"), Value());
}

TEST(BuiltInApplication, CircularReferencesShowZeroAndEnd)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    auto at = [&](const char* ref) { return get(sheet, "Range", Value::text(ref)); };
    put(at("G1"), "Value", Value::i4(5));
    // The range is G1:G2 once its corners are put in order, so it holds G2 itself.
    put(at("G2"), "Value", Value::text("=SUM(G2:G1)"));
    put(at("G3"), "Value", Value::text("=G2+1"));
    put(at("A1"), "Value", Value::text("=A1"));
    put(at("B1"), "Value", Value::text("=C1+1"));
    put(at("C1"), "Value", Value::text("=B1+1"));

    EXPECT_EQ(get(at("G2"), "Value"), Value::r8(0));
    EXPECT_EQ(get(at("G3"), "Value"), Value::r8(1));
    EXPECT_EQ(get(at("A1"), "Value"), Value::r8(0));
    EXPECT_EQ(get(at("B1"), "Value"), Value::r8(0));
    EXPECT_EQ(get(at("C1"), "Value"), Value::r8(0));
    EXPECT_EQ(dumpOf(sheet),
              "sheet \"Sheet1\"\n"
              "A1: formula \"=A1\" = 0\n"
              "B1: formula \"=C1+1\" = 0\n"
              "C1: formula \"=B1+1\" = 0\n"
              "G1: number 5\n"
              "G2: formula \"=SUM(G1:G2)\" = 0\n"
              "G3: formula \"=G2+1\" = 1\n");

    // Sixteen cells each summing the whole column they stand in, itself and
    // the others included; once this took time growing with the factorial of
    // their number (13 cells: minutes). Each is on the cycle and shows 0; a
    // cell that only uses them takes their 0 and the column's one number.
    put(at("D1:D16"), "Value", Value::text("=SUM(D:D)"));
    put(at("D20"), "Value", Value::i4(7));
    put(at("E1"), "Value", Value::text("=SUM(D:D)+D3"));
    EXPECT_EQ(get(at("D16"), "Value"), Value::r8(0));
    EXPECT_EQ(get(at("E1"), "Value"), Value::r8(7));
    put(at("D5"), "Value", Value::i4(1));
    EXPECT_EQ(get(at("D6"), "Value"), Value::r8(0)) << "D5 no longer sums, but the others still do";
    EXPECT_EQ(get(at("E1"), "Value"), Value::r8(8));
    put(at("D1:D16"), "Value", Value::i4(2));
    EXPECT_EQ(get(at("E1"), "Value"), Value::r8(41));
}

TEST(BuiltInApplication, LongChainsOfReferencesAreComputedOnce)
{
    ExcelSession excel;
    const AutomationObject sheet = excel.addWorkbookSheet();
    auto at = [&](const char* ref) { return get(sheet, "Range", Value::text(ref)); };
    // Filled down, each cell refers to the one below it: a chain of 20,000
    // cells, which once ran the window thread out of stack.
    put(at("A1:A19999"), "Value", Value::text("=A2+1"));
    put(at("A20000"), "Value", Value::i4(1));
    EXPECT_EQ(get(at("A1"), "Value"), Value::r8(20000));
    // Closed into a ring, every cell of it is on the cycle.
    put(at("A20000"), "Value", Value::text("=A1"));
    EXPECT_EQ(get(at("A1"), "Value"), Value::r8(0));
    EXPECT_EQ(get(at("A12345"), "Value"), Value::r8(0));
    // Each of 2,000 cells uses the two below it, by range and by reference:
    // computed afresh wherever used, they would take some 2^1400 steps.
    put(at("B1:B1999"), "Value", Value::text("=(SUM(B2:B3)+B2+B3)/4"));
    put(at("B2000:B2001"), "Value", Value::i4(1));
    EXPECT_EQ(get(at("B1"), "Value"), Value::r8(1));
    const std::string dump = dumpOf(sheet);
    EXPECT_NE(dump.find("A1: formula \"=A2+1\" = 0\n"), std::string::npos) << dump.substr(0, 300);
    EXPECT_NE(dump.find("B1999: formula \"=(SUM(B2000:B2001)+B2000+B2001)/4\" = 1\n"), std::string::npos);
}

TEST(BuiltInApplication, FormulasFollowTheCellsTheyReferTo)
{
    ExcelSession excel;
    const AutomationObject sheet = sheetWithData(excel);
    const AutomationObject total = get(sheet, "Range", Value::text("A4"));
    put(total, "Value", Value::text("=SUM(A1:A3)"));
    EXPECT_EQ(get(total, "Value"), Value::r8(6));
    put(get(sheet, "Range", Value::text("A2")), "Value", Value::r8(12.5));
    EXPECT_EQ(get(total, "Value"), Value::r8(16.5));
}

} // namespace
} // namespace plataora::spreadsheet::test
