// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cell and range references, as the export and a user type them: whatever
// reads as one lies inside the sheet and is written back as the same text
// (letters in capitals), and a range's written name reads back as the same range.

#include "fuzz/fuzz_check.h"
#include "spreadsheet/model/cell_range.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace plataora::spreadsheet;
using plataora::kMaxColumns;
using plataora::kMaxRows;

namespace {

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return out;
}

bool inSheet(const CellRange& r)
{
    return r.firstRow >= 1 && r.firstRow <= r.lastRow && r.lastRow <= kMaxRows && r.firstColumn >= 1
        && r.firstColumn <= r.lastColumn && r.lastColumn <= kMaxColumns;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const int column = parseColumnName(text)) {
        FUZZ_CHECK(column >= 1 && column <= kMaxColumns);
        FUZZ_CHECK(columnName(column) == upper(text));
    }

    if (const auto address = parseCellAddress(text)) {
        FUZZ_CHECK(address->row >= 1 && address->row <= kMaxRows);
        FUZZ_CHECK(address->column >= 1 && address->column <= kMaxColumns);
        const std::string written = (address->absoluteColumn ? "$" : "") + columnName(address->column)
            + (address->absoluteRow ? "$" : "") + std::to_string(address->row);
        FUZZ_CHECK(written == upper(text));
    }

    if (const auto range = parseCellRange(text)) {
        FUZZ_CHECK(inSheet(*range));
        const std::string name = rangeName(*range);
        const auto back = parseCellRange(name);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(*back == *range);
        FUZZ_CHECK(range->cellCount() >= 1);
    }

    // Two bytes as a column number: every column's name reads back as that column.
    if (size >= 2) {
        const int column = 1 + ((data[0] << 8) | data[1]) % kMaxColumns;
        FUZZ_CHECK(parseColumnName(columnName(column)) == column);
    }
    return 0;
}
