// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/spreadsheet_limits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plataora::spreadsheet {

/// One cell's place, 1-based, with the `$` marks it was written with.
struct CellAddress {
    int row = 1;
    int column = 1;
    bool absoluteRow = false;
    bool absoluteColumn = false;
};

/// A rectangle of cells, 1-based and inclusive, corners in order; whole
/// columns where the range was given as columns ("D:D", or Columns(4)).
struct CellRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;
    bool wholeColumns = false;

    static CellRange cell(int row, int column) { return {row, column, row, column, false}; }
    static CellRange columns(int first, int last) { return {1, first, kMaxRows, last, true}; }
    /// The rectangle spanned by two corners given in any order.
    static CellRange spanning(CellAddress a, CellAddress b);

    std::int64_t cellCount() const
    {
        return std::int64_t(lastRow - firstRow + 1) * (lastColumn - firstColumn + 1);
    }
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

/// "A", "Z", "AA" ... "XFD"; 0 where the text is not a column name in range.
int parseColumnName(std::string_view letters);
std::string columnName(int column);
/// "B7", "$B$7"; none where the text is not a cell inside the sheet's bounds.
std::optional<CellAddress> parseCellAddress(std::string_view text);
std::string cellName(int row, int column);

/// "A1", "a1:g1", "$D$2:$B$1", "D:F"; none where the text is not a range.
std::optional<CellRange> parseCellRange(std::string_view text);
std::string rangeName(const CellRange& range);

} // namespace plataora::spreadsheet
