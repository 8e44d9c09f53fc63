// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The dBASE reader on its own, over small tables made here: the code page of a
// table that names none.

#include "common/little_endian.h"
#include "tables/dbase_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plataora::legacy {
namespace {

/// A dBASE III table of one text field NUME, 20 bytes wide, holding the texts
/// given, its language driver byte (the code page) as given.
std::string dbaseTable(unsigned char languageDriver, const std::vector<std::string>& texts)
{
    std::string table(65, '\0');
    table[0] = '\x03';
    table[1] = 126; // 2026-12-16
    table[2] = 12;
    table[3] = 16;
    writeLe32(table, 4, static_cast<std::uint32_t>(texts.size()));
    writeLe16(table, 8, 65);
    writeLe16(table, 10, 21);
    table[29] = static_cast<char>(languageDriver);
    table.replace(32, 4, "NUME");
    table[43] = 'C';
    table[48] = 20;
    table[64] = '\x0D';
    for (const std::string& text : texts)
        table += ' ' + text + std::string(20 - text.size(), ' ');
    return table + '\x1A';
}

std::vector<std::string> namesRead(const std::string& table)
{
    std::vector<std::string> names;
    readTable(TableFormat::DBase, TableBytes{table, std::nullopt}, {"nume"},
              [&](const std::vector<Cell>& row) { names.push_back(row[0].text); });
    return names;
}

// One code page for all of a table's texts: "BĂŞESCU ION" in Windows-1250 is
// valid UTF-8 by chance (C3 AA is "ê"), "Fizică" is not; read one by one they
// would come out in two code pages.
TEST(DbaseTable, ATableThatNamesNoCodePageReadsAllItsTextsInOne)
{
    struct Case {
        const char* what;
        unsigned char languageDriver;
        std::vector<std::string> stored;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        {"windows1250ValidUtf8ByChanceFirst",
         0x00,
         {"B\xC3\xAA"
          "ESCU ION",
          "Fizic\xE3"},
         {"BĂŞESCU ION", "Fizică"}},
        {"windows1250ValidUtf8ByChanceLast",
         0x00,
         {"Fizic\xE3",
          "B\xC3\xAA"
          "ESCU ION"},
         {"Fizică", "BĂŞESCU ION"}},
        {"allUtf8", 0x00, {"Bălan Maria", "Fizică"}, {"Bălan Maria", "Fizică"}},
        {"asciiOnly", 0x00, {"Ion", "Lect."}, {"Ion", "Lect."}},
        {"namedWindows1250",
         0xC8,
         {"B\xC3\xAA"
          "ESCU ION",
          "Bălan"},
         {"BĂŞESCU ION", "BÄ\u0083lan"}},
        {"namedDos852",
         0x40,
         {"\xC6\xB8"
          "ESCU"},
         {"ĂŞESCU"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(namesRead(dbaseTable(c.languageDriver, c.stored)), c.read);
    }
}

} // namespace
} // namespace plataora::legacy
