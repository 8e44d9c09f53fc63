// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Paradox reader on its own, over tables pxlib's writer made: a table whose
// memo file is not there.

#include "tables/paradox_table.h"
#include "tests/tables/corpus_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plataora::tables {
namespace {

// A table with memo fields is refused whole without its .MB file, even where
// none of the columns asked for is one; the message names the file it needs,
// where the caller gave the table's name.
TEST(ParadoxTable, WithoutItsMemoFileIsRefusedNamingIt)
{
    const test::Seed catalogue = test::seed("paradox_table", "catalog_ore");
    ASSERT_TRUE(catalogue.view().memo.has_value());
    MemorySource table(catalogue.view().table);
    struct Case {
        std::string_view tableFileName;
        const char* says;
    };
    const Case cases[] = {
        {"CATALOG_ORE.DB",
         "its memo file CATALOG_ORE.MB, where the table keeps the texts of its memo fields, is missing"},
        {"catalog_ore.db", "its memo file catalog_ore.mb, where"},
        {"", "its memo file (.MB), where"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tableFileName));
        bool sunk = false;
        try {
            readTable(TableFormat::Paradox, TableSources{&table, nullptr, c.tableFileName}, {Column("legpost", ColumnRole::Number), Column("an", ColumnRole::Number)},
                      [&](const std::vector<Cell>&) { sunk = true; });
            ADD_FAILURE() << "a table was read without its memo file";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::TableFormat);
            EXPECT_EQ(std::string(e.what()).find(c.says), 0u) << e.what();
            EXPECT_STREQ(e.typeName(), "TableFormatError");
        }
        EXPECT_FALSE(sunk);
    }

    // With its memo file it reads; a table without memo fields needs none.
    std::size_t rows = 0;
    EXPECT_EQ(readTable(TableFormat::Paradox, catalogue.view(), {Column("legpost", ColumnRole::Number), Column("materia", ColumnRole::Text)},
                        [&](const std::vector<Cell>&) { ++rows; })
                  .rows,
              12u);
    EXPECT_EQ(rows, 12u);
    const test::Seed people = test::seed("paradox_table", "personal");
    ASSERT_FALSE(people.view().memo.has_value());
    EXPECT_EQ(
        readTable(TableFormat::Paradox, people.view(), {Column("legom", ColumnRole::Number), Column("nume", ColumnRole::Text)}, [](const std::vector<Cell>&) {})
            .rows,
        12u);
}

} // namespace
} // namespace plataora::tables
