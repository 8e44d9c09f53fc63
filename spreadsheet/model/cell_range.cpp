// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/cell_range.h"

#include <algorithm>

namespace plataora::spreadsheet {

namespace {

// Turns spreadsheet notation into 1-based rows and columns and back, in both directions through
// the same base-26 column letters. Parsing peels off an optional dollar mark, splits the leading
// letters from the digits, and has each part checked against the sheet's limits. Inside the
// helpers 0 stands for failure, which is free because rows and columns start at 1; the public
// parsers for addresses and ranges turn it into an empty optional. Ranges build on single
// addresses and fall back to bare columns.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view withoutDollar(std::string_view text, bool* hadDollar)
{
    *hadDollar = !text.empty() && text.front() == '$';
    return *hadDollar ? text.substr(1) : text;
}

int parseRowNumber(std::string_view digits)
{
    // A leading zero refuses both "A0" and "A07". Seven digits reach at most 9,999,999, so the int
    // cannot overflow before the limit is checked.
    if (digits.empty() || digits.size() > 7 || digits.front() == '0')
        return 0;
    int row = 0;
    for (char c : digits) {
        if (!isDigit(c))
            return 0;
        row = row * 10 + (c - '0');
    }
    return row <= kMaxRows ? row : 0;
}

} // namespace

CellRange CellRange::spanning(CellAddress a, CellAddress b)
{
    return {std::min(a.row, b.row), std::min(a.column, b.column), std::max(a.row, b.row),
            std::max(a.column, b.column), false};
}

int parseColumnName(std::string_view letters)
{
    if (letters.empty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (char c : letters) {
        if (!isLetter(c))
            return 0;
        // Setting bit 0x20 folds capitals to small letters, and A counts as 1, not 0: "AB" gives 1
        // * 26 + 2 = 28.
        column = column * 26 + ((c | 0x20) - 'a' + 1);
    }
    return column <= kMaxColumns ? column : 0;
}

std::string columnName(int column)
{
    std::string out;
    while (column > 0) {
        // These letters have no zero digit, hence the step down by one before dividing: 28 yields
        // B and leaves 1, which yields A, so "AB".
        const int digit = (column - 1) % 26;
        out.insert(out.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return out;
}

std::optional<CellAddress> parseCellAddress(std::string_view text)
{
    CellAddress address;
    text = withoutDollar(text, &address.absoluteColumn);
    std::size_t letters = 0;
    while (letters < text.size() && isLetter(text[letters]))
        ++letters;
    address.column = parseColumnName(text.substr(0, letters));
    if (address.column == 0)
        return std::nullopt;
    address.row = parseRowNumber(withoutDollar(text.substr(letters), &address.absoluteRow));
    if (address.row == 0)
        return std::nullopt;
    return address;
}

std::string cellName(int row, int column) { return columnName(column) + std::to_string(row); }

std::optional<CellRange> parseCellRange(std::string_view text)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        const auto cell = parseCellAddress(text);
        if (!cell)
            return std::nullopt;
        return CellRange::cell(cell->row, cell->column);
    }
    const std::string_view left = text.substr(0, colon);
    const std::string_view right = text.substr(colon + 1);
    const auto a = parseCellAddress(left);
    const auto b = parseCellAddress(right);
    if (a && b)
        return CellRange::spanning(*a, *b);
    // Reached unless both sides are cells. The marks are dropped here, so "$D:$F" equals "D:F",
    // while a mix such as "D5:F" fails because "D5" is no column name.
    bool dollar = false;
    const int first = parseColumnName(withoutDollar(left, &dollar));
    const int last = parseColumnName(withoutDollar(right, &dollar));
    if (first && last)
        return CellRange::columns(std::min(first, last), std::max(first, last));
    return std::nullopt;
}

std::string rangeName(const CellRange& range)
{
    if (range.wholeColumns)
        return columnName(range.firstColumn) + ":" + columnName(range.lastColumn);
    const std::string first = cellName(range.firstRow, range.firstColumn);
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return first;
    return first + ":" + cellName(range.lastRow, range.lastColumn);
}

} // namespace plataora::spreadsheet
