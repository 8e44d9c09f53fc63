// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The dBASE reader on its own, over small tables made here: the code page of
// its texts.

#include "common/little_endian.h"
#include "tables/dbase_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace plataora::tables {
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

/// The names read, or the reason the table was refused.
std::variant<std::vector<std::string>, std::string> namesRead(const std::string& table,
                                                              std::optional<CodePage> setting)
{
    std::vector<std::string> names;
    try {
        readTable(
            TableFormat::DBase, TableBytes{table, std::nullopt}, {Column("nume", ColumnRole::Text)},
            [&](const std::vector<Cell>& row) { names.push_back(row[0].text); }, TextReading{setting});
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::TableFormat);
        return std::string(e.what());
    }
    return names;
}

using Names = std::vector<std::string>;

// One code page for all of a table's texts: the setting's, else the header's
// where it names one that holds Romanian, else the one the texts decide
// together, else a question. LibreOffice and the DOS programs leave the
// language driver at 0; a driver for "the ANSI" or "the OEM code page" says
// only what the writing machine used.
TEST(DbaseTable, ReadsItsTextsInOneCodePageOrAsksWhich)
{
    struct Case {
        const char* what;
        unsigned char languageDriver;
        std::optional<CodePage> setting;
        std::vector<std::string> stored;
        std::variant<Names, std::string> read; // the names, or a part of the refusal
    };
    const Case cases[] = {
        {"unnamedDos852", 0x00, {}, {"B\xC6LAN Ana", "MURE\xB8" "AN", "Ion"}, Names{"BĂLAN Ana", "MUREŞAN", "Ion"}},
        {"unnamedWindows1250", 0x00, {}, {"B\xC3LAN Ana", "MURE\xAA" "AN"}, Names{"BĂLAN Ana", "MUREŞAN"}},
        // "BĂŞESCU ION" in Windows-1250 is valid UTF-8 by chance (C3 AA is "ê").
        {"windows1250ValidUtf8ByChance", 0x00, {}, {"B\xC3\xAA" "ESCU ION", "Fizic\xE3"},
         Names{"BĂŞESCU ION", "Fizică"}},
        {"utf8", 0x00, {}, {"Bălan Maria", "Fizică"}, Names{"Bălan Maria", "Fizică"}},
        {"asciiUnderAWesternDriver", 0x03, {}, {"Ion", "Lect."}, Names{"Ion", "Lect."}},
        {"windowsAnsiDriverWith1250", 0x57, {}, {"B\xC3LAN Ana", "\xDE\xE3ran"}, Names{"BĂLAN Ana", "Ţăran"}},
        {"dosOemDriverWith852", 0x01, {}, {"B\xC6LAN Ana", "\xDD\xC7ran"}, Names{"BĂLAN Ana", "Ţăran"}},
        {"namedWindows1250", 0xC8, {}, {"B\xC3\xAA" "ESCU ION"}, Names{"BĂŞESCU ION"}},
        {"namedDos852", 0x40, {}, {"\xC6\xB8" "ESCU"}, Names{"ĂŞESCU"}},
        {"settingOverridesALyingHeader", 0xC8, CodePage::Dos852, {"B\xC6LAN Ana"}, Names{"BĂLAN Ana"}},
        {"settingDecidesWhatTheTextsCannot", 0x00, CodePage::Dos852, {"Ma\xEEu"}, Names{"Maţu"}},
        {"undecided", 0x00, {}, {"Ion Ma\xEEu", "Sta\xEE" "a"},
         std::string("one of its words reads \"Maîu\" in Windows-1250 but \"Maţu\" in DOS 852. Name the code "
                     "page in Ravelis.ini ([BAZA] CodePage): 852, 1250 or UTF-8")},
        {"settingUtf8ButNot", 0x00, CodePage::Utf8, {"B\xC3LAN"},
         std::string("the column NUME holds a text that is not valid UTF-8")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = namesRead(dbaseTable(c.languageDriver, c.stored), c.setting);
        if (const auto* names = std::get_if<Names>(&c.read)) {
            EXPECT_EQ(got, decltype(got)(*names));
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(got)) << "read where it should ask";
            EXPECT_NE(std::get<std::string>(got).find(std::get<std::string>(c.read)), std::string::npos)
                << std::get<std::string>(got);
        }
    }
}

} // namespace
} // namespace plataora::tables
