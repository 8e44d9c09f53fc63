// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/export_run.h"

#include "export/display_name.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace plataora {

namespace {

/// A number the spreadsheet writes back in the same digits: no sign but a
/// minus, no leading or trailing zeros, no exponent, at most 15 digits.
bool isPlainNumber(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto allDigits = [](std::string_view t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!allDigits(whole) || (whole.size() > 1 && whole.front() == '0'))
        return false;
    if (point != std::string_view::npos && (!allDigits(fraction) || fraction.back() == '0'))
        return false;
    if (whole.size() + fraction.size() > 15)
        return false;
    // "-0" reads back as 0.
    return !(negative && whole == "0" && fraction.empty());
}

bool isTruthWord(std::string_view text)
{
    std::string upper;
    for (const char c : text)
        upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const std::size_t first = upper.find_first_not_of(' ');
    const std::size_t last = upper.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::string_view word = std::string_view(upper).substr(first, last - first + 1);
    return word == "TRUE" || word == "FALSE";
}

} // namespace

std::int64_t sheetRowsFor(ExportDataset& summary)
{
    const int records = summary.recordCount();
    std::int64_t totalsRows = 1;
    std::string previous;
    summary.first();
    for (int record = 1; record <= records; ++record) {
        // People are told apart as writeSheet tells them: by the name as the sheet shows it.
        std::string name = FormatDisplayName(summary.fieldAsText("nume"));
        if (record > 1 && name != previous)
            ++totalsRows;
        previous = std::move(name);
        summary.next();
    }
    return 1 + std::int64_t{records} + totalsRows;
}

std::string cellReference(char column, std::int32_t row)
{
    char buffer[16];
    buffer[0] = column;
    auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, row).ptr;
    return std::string(buffer, end);
}

std::string rowRangeReference(std::int32_t row)
{
    return cellReference('A', row) + ':' + cellReference('G', row);
}

std::string formatHours(double value)
{
    // An infinite sum would reach the sheet as the text "inf", which the
    // totals row's SUM passes over: the total would be wrong without a word.
    if (!std::isfinite(value))
        throw Error(Message(translatable("Export", "An hours value is too large to be exported.")));
    // Room for the largest double written out in full (309 digits) and its decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string literalCellText(std::string_view text)
{
    if (text.empty() || isPlainNumber(text))
        return std::string(text);
    // A formula begins with "=" (and in Excel also with "+", "-" or "@"); the
    // spreadsheet drops a leading apostrophe, and reads "#N/A" as an error
    // value, "TRUE" as a truth value, and, by the user's regional settings,
    // texts with digits in them as numbers, dates or times ("1,5", "1/2",
    // "12:30", "5%"). None of these is meant by a name or a grade.
    const bool marked = std::string_view("=+-@'#").find(text.front()) != std::string_view::npos
        || text.find_first_of("0123456789") != std::string_view::npos || isTruthWord(text);
    return marked ? "'" + std::string(text) : std::string(text);
}

Message exportErrorReport(const Error& error)
{
    // The labels are the same in every language; the error's own message is translated.
    return Message(fixedLayout("%1\nType: %2\nFile: %3\nLine: %4"), error.text(), error.typeName(),
                   error.file(), error.line());
}

} // namespace plataora
