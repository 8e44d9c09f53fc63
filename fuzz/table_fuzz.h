// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Fuzzes one reader of the old engine's tables through the program's own wrapper: any
// bytes, as a damaged or half-written table file and its memo file may hold.
// Besides not crashing or hanging: a read either fails with the reader's own
// error or hands out whole rows of the columns asked for, texts in valid
// UTF-8, as many rows as it says; and reading the same bytes again gives the
// same rows.
//
// Input: one byte choosing the table whose columns are asked for, four bytes
// (little-endian) giving the table file's length, the table file, then the
// memo file (none where nothing is left).
//
// A dBASE input of exactly four bytes, the first kHeaderMutationInput, instead
// changes one byte of a known table's header: the read must then fail or give
// the rows the file really holds.

#include "common/little_endian.h"
#include "common/text_encoding.h"
#include "fuzz/fuzz_check.h"
#include "tables/table.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace plataora::fuzz {

/// The columns named, each with the role the reports give it.
inline std::vector<tables::Column> asked(const std::vector<std::string>& names)
{
    static const std::vector<std::string> texts = {"nume",   "functdid", "denpost",  "acoperire", "comasat",
                                                   "sectia", "materia",  "formatia", "catedra"};
    std::vector<tables::Column> columns;
    for (const std::string& name : names)
        columns.emplace_back(name, std::find(texts.begin(), texts.end(), name) != texts.end()
                                       ? tables::ColumnRole::Text
                                       : tables::ColumnRole::Number);
    return columns;
}

inline std::vector<std::vector<tables::Cell>> readAll(tables::TableFormat format,
                                                      const tables::TableBytes& bytes,
                                                      const std::vector<tables::Column>& columns, bool& failed)
{
    std::vector<std::vector<tables::Cell>> rows;
    failed = false;
    try {
        const tables::TableContents contents = tables::readTable(
            format, bytes, columns, [&](const std::vector<tables::Cell>& row) { rows.push_back(row); });
        FUZZ_CHECK(contents.rows == rows.size());
        FUZZ_CHECK(contents.missingColumns.empty() || rows.empty());
    } catch (const Error& e) {
        FUZZ_CHECK(e.kind() == ErrorKind::TableFormat);
        FUZZ_CHECK(std::string_view(e.what()).size() > 0);
        failed = true;
    }
    return rows;
}

// ---------------------------------------------------------------- header mutations

/// A small dBASE III table with the catalogue's columns, made so that no
/// change of one header byte can turn it into another table that is just as
/// well formed: every text holds letters (no number, no logical value), a
/// field that takes one letter holds one that no logical field may hold, and
/// an unused field is named one letter away from a used one, ahead of it.
inline const std::string& dbaseMutationFixture()
{
    static const std::string table = [] {
        struct Field {
            const char* name;
            char type;
            int width;
            int decimals;
        };
        const Field fields[] = {
            {"legpost", 'N', 6, 0},   {"legdeclora", 'N', 6, 0}, {"comasat", 'C', 1, 0},
            {"an", 'N', 1, 0},        {"sectia", 'C', 6, 0},     {"semestrul", 'N', 1, 0},
            {"materia", 'C', 20, 0},  {"curs", 'N', 5, 2},       {"seminar", 'N', 5, 2},
            {"laborator", 'N', 5, 2}, {"proiect", 'N', 5, 2},    {"oreconw", 'N', 8, 2},
            {"oreconv", 'N', 8, 2},   {"formatia", 'C', 6, 0},   {"catedra", 'C', 12, 0},
        };
        const char* const rows[] = {
            // Each value at its field's width, in the order above, after the deletion mark.
            "      1   101D1Calc  1Fizica               2.00 1.00 0.00 0.00   99.99   14.00GrupaAMatematica "
            " ",
            "      2   102N2Auto  2Chimie               1.50 0.50 1.00 0.00   99.99   28.75GrupaBFizica     "
            " ",
            "*     3   103N3Info  1Sters                9.00 9.00 9.00 9.00   99.99  999.00GrupaCSters      "
            " ",
            "      4   104D4Elth  2Programare           0.00 0.00 2.00 1.00   99.99  "
            "123.45GrupaDInformatica ",
            "      5   105N1Calc  1Analiza              3.00 0.00 0.00 0.00   99.99   42.10GrupaEMatematica "
            " ",
        };
        std::string fieldBytes;
        int recordSize = 1;
        for (const Field& f : fields) {
            std::string d(32, '\0');
            d.replace(0, std::string(f.name).size(), f.name);
            d[11] = f.type;
            d[16] = static_cast<char>(f.width);
            d[17] = static_cast<char>(f.decimals);
            fieldBytes += d;
            recordSize += f.width;
        }
        const int headerSize = 32 + static_cast<int>(fieldBytes.size()) + 1;
        const int count = static_cast<int>(std::size(rows));
        std::string t(32, '\0');
        t[0] = 0x03;
        t[1] = 126; // 2026
        t[2] = 12;
        t[3] = 16;
        for (int i = 0; i < 4; ++i)
            t[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
        t[8] = static_cast<char>(headerSize & 0xFF);
        t[9] = static_cast<char>(headerSize >> 8);
        t[10] = static_cast<char>(recordSize & 0xFF);
        t[11] = static_cast<char>(recordSize >> 8);
        t[29] = static_cast<char>(0xC8);
        t += fieldBytes;
        t += '\x0D';
        for (const char* row : rows) {
            if (std::string_view(row).size() != static_cast<std::size_t>(recordSize))
                std::abort(); // the fixture itself is wrong
            t += row;
        }
        t += '\x1A';
        return t;
    }();
    return table;
}

/// The catalogue's columns, which the fixture holds.
inline const std::vector<tables::Column>& catalogueColumns()
{
    static const std::vector<tables::Column> columns =
        asked({"legpost", "legdeclora", "comasat", "an", "sectia", "semestrul", "materia", "curs", "seminar",
               "laborator", "proiect", "oreconv", "formatia", "catedra"});
    return columns;
}

/// A row as the in-memory database keeps it: a number whether the file wrote
/// it as a number or as a text that reads as one (a column's type decides),
/// texts without their padding.
inline std::vector<std::string> storedForm(const std::vector<tables::Cell>& row)
{
    std::vector<std::string> out;
    for (const tables::Cell& cell : row) {
        char buffer[64];
        switch (cell.kind) {
        case tables::Cell::Kind::Null: out.emplace_back("null"); break;
        case tables::Cell::Kind::Integer:
            std::snprintf(buffer, sizeof buffer, "number %.17g", static_cast<double>(cell.integer));
            out.emplace_back(buffer);
            break;
        case tables::Cell::Kind::Real:
            std::snprintf(buffer, sizeof buffer, "number %.17g", cell.real);
            out.emplace_back(buffer);
            break;
        case tables::Cell::Kind::Text: {
            std::string_view t = cell.text;
            while (!t.empty() && t.front() == ' ')
                t.remove_prefix(1);
            while (!t.empty() && t.back() == ' ')
                t.remove_suffix(1);
            double d = 0;
            const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            if (!t.empty() && ec == std::errc() && end == t.data() + t.size()) {
                std::snprintf(buffer, sizeof buffer, "number %.17g", d);
                out.emplace_back(buffer);
            } else {
                out.emplace_back("text " + std::string(t));
            }
            break;
        }
        }
    }
    return out;
}

/// Changes one byte of the fixture's header and reads it: the read must fail,
/// or must give the rows the file really holds. A damaged header that reads
/// without a word gives wrong totals. Empty where it holds; else what differed.
inline std::string dbaseHeaderMutationDiffers(std::size_t offset, unsigned char value)
{
    const std::string& good = dbaseMutationFixture();
    const auto readStored = [](std::string_view table, bool& failed) {
        tables::TableBytes bytes;
        bytes.table = table;
        std::vector<std::vector<std::string>> rows;
        failed = false;
        try {
            const tables::TableContents contents = tables::readTable(
                tables::TableFormat::DBase, bytes, catalogueColumns(),
                [&](const std::vector<tables::Cell>& row) { rows.push_back(storedForm(row)); });
            // A missing column is refused by the program before any row is used.
            failed = !contents.missingColumns.empty();
        } catch (const Error& e) {
            FUZZ_CHECK(e.kind() == ErrorKind::TableFormat);
            failed = true;
        }
        return rows;
    };
    bool failed = false;
    static const std::vector<std::vector<std::string>> truth = readStored(good, failed);
    if (truth.size() != 4)
        return "the fixture itself does not read as its four live rows";
    const std::size_t headerSize = readLe16(good, 8);
    std::string changed = good;
    changed[offset % headerSize] = static_cast<char>(value);
    const auto rows = readStored(changed, failed);
    if (failed || rows == truth)
        return {};
    char where[96];
    std::snprintf(where, sizeof where, "header byte %zu set to 0x%02X read without error as ",
                  offset % headerSize, value);
    std::string why = std::string(where) + std::to_string(rows.size()) + " rows";
    for (std::size_t r = 0; r < rows.size() && r < truth.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < truth[r].size(); ++c)
            if (rows[r][c] != truth[r][c])
                return why + "; row " + std::to_string(r + 1) + ", column " + catalogueColumns()[c].name + ": "
                    + rows[r][c] + " where the file holds " + truth[r][c];
    return why + " where the file holds " + std::to_string(truth.size());
}

/// An input for the header-mutation check starts with this byte, then the
/// header offset (two bytes, little-endian) and the byte's new value.
constexpr std::uint8_t kHeaderMutationInput = 0xD1;

inline int fuzzTable(tables::TableFormat format, const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (format == tables::TableFormat::DBase && size == 4 && data[0] == kHeaderMutationInput) {
        const std::string differs = dbaseHeaderMutationDiffers(readLe16(input, 1), data[3]);
        if (!differs.empty())
            std::fprintf(stderr, "%s\n", differs.c_str());
        FUZZ_CHECK(differs.empty());
        return 0;
    }
    if (size < 5)
        return 0;
    static const std::vector<tables::Column> columnsOf[] = {
        asked({"legom", "nume", "functdid"}),
        asked({"legpost", "numarpost", "denpost", "acoperire", "legtit"}),
        catalogueColumns(),
    };
    const std::vector<tables::Column>& columns = columnsOf[data[0] % 3];
    const std::size_t tableSize = readLe32(input, 1);
    const std::string_view rest = input.substr(5);
    tables::TableBytes bytes;
    bytes.table = rest.substr(0, tableSize);
    if (tableSize < rest.size())
        bytes.memo = rest.substr(tableSize);

    bool failed = false;
    const auto rows = readAll(format, bytes, columns, failed);
    for (const auto& row : rows) {
        FUZZ_CHECK(row.size() == columns.size());
        for (const tables::Cell& cell : row)
            FUZZ_CHECK(cell.kind != tables::Cell::Kind::Text || isValidUtf8(cell.text));
    }
    bool failedAgain = false;
    FUZZ_CHECK(readAll(format, bytes, columns, failedAgain) == rows);
    FUZZ_CHECK(failedAgain == failed);
    return 0;
}

} // namespace plataora::fuzz
