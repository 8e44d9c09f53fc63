// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The reader of tables as a build made without pxlib has it (a Windows build
// whose libraries were made where pxlib's source was not to be had): dBASE
// tables are read as ever; Paradox tables are still told by their headers, so
// that a folder of them is not taken for something else, and refused with a
// message that says why.

#include "tables/dbase_table.h"
#include "tables/paradox_table.h"
#include "tests/tables/corpus_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plataora::tables {
namespace {

using test::Seed;
using test::seed;

std::vector<std::vector<Cell>> readAll(TableFormat format, const Seed& s,
                                       const std::vector<std::string>& columns)
{
    std::vector<Column> asked;
    for (const std::string& name : columns)
        asked.emplace_back(name, name == "legom" || name == "idcatalog" || name == "curs" ? ColumnRole::Number
                                                                                         : ColumnRole::Text);
    std::vector<std::vector<Cell>> rows;
    const TableContents contents =
        readTable(format, s.view(), asked, [&](const std::vector<Cell>& row) { rows.push_back(row); });
    EXPECT_TRUE(contents.missingColumns.empty());
    EXPECT_EQ(contents.rows, rows.size());
    return rows;
}

TEST(TableWithoutPxlib, ReadsDbaseTablesAsEver)
{
    const auto people =
        readAll(TableFormat::DBase, seed("dbase_table", "personal"), {"legom", "nume", "functdid"});
    ASSERT_EQ(people.size(), 12u);
    EXPECT_EQ(
        people[0],
        (std::vector<Cell>{Cell::ofInteger(1001), Cell::ofText("B\u0103lan Maria"), Cell::ofText("Lect.")}));

    // Texts kept in the memo file (.DBT) beside the table, and numbers with decimals.
    const auto entries = readAll(TableFormat::DBase, seed("dbase_table", "catalog_ore"),
                                 {"idcatalog", "sectia", "materia", "curs"});
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[2][0], Cell::ofInteger(3));
    EXPECT_EQ(entries[2][1], Cell::ofText("Mecatronic\u0103"));
    EXPECT_EQ(entries[6][3], Cell::ofReal(1.5));
    for (const auto& row : entries) {
        EXPECT_EQ(row[2].kind, Cell::Kind::Text);
        EXPECT_EQ(row[3].kind, Cell::Kind::Real);
    }
}

TEST(TableWithoutPxlib, TellsAParadoxTableAndSaysWhyItReadsNone)
{
    for (const char* name : {"personal", "posturi", "catalog_ore"}) {
        SCOPED_TRACE(name);
        const Seed s = seed("paradox_table", name);
        EXPECT_TRUE(looksLikeParadoxTable(s.view().table));
        EXPECT_FALSE(looksLikeDbaseTable(s.view().table));
        bool sunk = false;
        try {
            readTable(TableFormat::Paradox, s.view(), {Column("legom", ColumnRole::Number)},
                      [&](const std::vector<Cell>&) { sunk = true; });
            ADD_FAILURE() << "a Paradox table was read without pxlib";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::TableFormat);
            EXPECT_NE(std::string(e.what()).find("made without pxlib"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Paradox tables"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(sunk);
    }
}

} // namespace
} // namespace plataora::tables
