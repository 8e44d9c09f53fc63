#pragma once

// Fuzzes one reader of legacy tables through the program's own wrapper: any
// bytes, as a damaged or half-written table file and its memo file may hold.
// Besides not crashing or hanging: a read either fails with the reader's own
// error or hands out whole rows of the columns asked for, texts in valid
// UTF-8, as many rows as it says; and reading the same bytes again gives the
// same rows.
//
// Input: one byte choosing the table whose columns are asked for, four bytes
// (little-endian) giving the table file's length, the table file, then the
// memo file (none where nothing is left).

#include "common/text_encoding.h"
#include "data/legacy_table.h"
#include "fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace plataora::fuzz {

inline std::vector<std::vector<legacy::Cell>> readAll(legacy::TableFormat format,
                                                      const legacy::TableBytes& bytes,
                                                      const std::vector<std::string>& columns, bool& failed)
{
    std::vector<std::vector<legacy::Cell>> rows;
    failed = false;
    try {
        const legacy::TableContents contents = legacy::readTable(
            format, bytes, columns, [&](const std::vector<legacy::Cell>& row) { rows.push_back(row); });
        FUZZ_CHECK(contents.rows == rows.size());
        FUZZ_CHECK(contents.missingColumns.empty() || rows.empty());
    } catch (const legacy::TableFormatError& e) {
        FUZZ_CHECK(std::string_view(e.what()).size() > 0);
        failed = true;
    }
    return rows;
}

inline int fuzzLegacyTable(legacy::TableFormat format, const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    static const std::vector<std::string> columnsOf[] = {
        {"legom", "nume", "functdid"},
        {"legpost", "numarpost", "denpost", "acoperire", "legtit"},
        {"legpost", "legdeclora", "comasat", "an", "sectia", "semestrul", "materia", "curs", "seminar",
         "laborator", "proiect", "oreconv", "formatia", "catedra"},
    };
    const std::vector<std::string>& columns = columnsOf[data[0] % 3];
    const std::size_t tableSize = data[1] | (data[2] << 8) | (data[3] << 16) | (std::size_t{data[4]} << 24);
    const std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    legacy::TableBytes bytes;
    bytes.table = rest.substr(0, tableSize);
    if (tableSize < rest.size())
        bytes.memo = rest.substr(tableSize);

    bool failed = false;
    const auto rows = readAll(format, bytes, columns, failed);
    for (const auto& row : rows) {
        FUZZ_CHECK(row.size() == columns.size());
        for (const legacy::Cell& cell : row)
            FUZZ_CHECK(cell.kind != legacy::Cell::Kind::Text || isValidUtf8(cell.text));
    }
    bool failedAgain = false;
    FUZZ_CHECK(readAll(format, bytes, columns, failedAgain) == rows);
    FUZZ_CHECK(failedAgain == failed);
    return 0;
}

} // namespace plataora::fuzz
