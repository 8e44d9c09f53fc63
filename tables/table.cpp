// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tables/table.h"

#include "common/text_encoding.h"
#include "tables/dbase_table.h"
#include "tables/paradox_table.h"
#include "tables/table_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace plataora::legacy {

namespace reading {

void TableText::readInOneCodePage(const std::function<void(bool handOn)>& readRecords)
{
    if (number_ == 0) {
        guessing_ = true;
        readRecords(false);
        guessing_ = false;
    }
    readRecords(true);
}

std::string TableText::toUtf8(std::string_view bytes, const char* column)
{
    if (guessing_) {
        guess_.see(bytes);
        return {};
    }
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return std::string(bytes);
    if (number_ == 1250)
        return codePageToUtf8(bytes, CodePage::Windows1250);
    if (number_ == 852)
        return codePageToUtf8(bytes, CodePage::Dos852);
    if (number_ == 0)
        return codePageToUtf8(bytes, guess_.decided());
    if (number_ < 0)
        throw TableFormatError(Message(translatable("LegacyTable",
                                                    "the column %1 holds text in the code page of language "
                                                    "driver %2, which this program does not read (only code "
                                                    "pages 1250 and 852)"),
                                       column, -number_));
    throw TableFormatError(
        Message(translatable("LegacyTable",
                             "the column %1 holds text in code page %2, which this program "
                             "does not read (only 1250 and 852)"),
                column, number_));
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<int> matchColumns(const std::vector<std::string>& fieldNames,
                              const std::vector<std::string>& columns, TableContents& contents)
{
    std::vector<int> at(columns.size(), -1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string wanted = lower(columns[c]);
        for (std::size_t f = 0; f < fieldNames.size(); ++f) {
            if (lower(fieldNames[f]) == wanted) {
                at[c] = static_cast<int>(f);
                break;
            }
        }
        if (at[c] < 0)
            contents.missingColumns.push_back(columns[c]);
    }
    return at;
}

std::string_view trimmedView(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0'))
        --e;
    return s.substr(b, e - b);
}

std::string trimmed(std::string_view s) { return std::string(trimmedView(s)); }

Cell numberCell(std::string_view written, const std::string& column)
{
    std::string_view text = trimmedView(written);
    if (text.empty() || text.find_first_not_of('*') == std::string_view::npos)
        return Cell::null(); // blank, or the overflow stars dBASE writes
    // Most numbers are read as they are written; a decimal comma or a plus
    // sign needs a copy to mend.
    std::string mended;
    if (text.find(',') != std::string_view::npos || text.front() == '+') {
        mended = text;
        std::replace(mended.begin(), mended.end(), ',', '.');
        if (mended.front() == '+')
            mended.erase(0, 1);
        text = mended;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(first, last, v);
        if (ec == std::errc() && end == last)
            return Cell::ofInteger(v);
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(first, last, d);
    // Digits only: from_chars would also take "nan" and "inf", which no table writes.
    const bool digits = text.find_first_not_of("0123456789.eE+-") == std::string_view::npos;
    if (ec != std::errc() || end != last || !digits)
        throw TableFormatError(Message(
            translatable("LegacyTable", "the column %1 holds \"%2\", which is no number"), column, text));
    return Cell::ofReal(d);
}

Cell realCell(double value) { return std::isnan(value) ? Cell::null() : Cell::ofReal(value); }

} // namespace reading

const char* formatName(TableFormat format) { return format == TableFormat::Paradox ? "Paradox" : "dBASE"; }

TableContents readTable(TableFormat format, const TableSources& files,
                        const std::vector<std::string>& columns, const RowSink& sink)
{
    TableContents contents;
    if (format == TableFormat::Paradox)
        readParadoxTable(files, columns, contents, sink);
    else
        readDbaseTable(files, columns, contents, sink);
    return contents;
}

TableContents readTable(TableFormat format, const TableBytes& bytes, const std::vector<std::string>& columns,
                        const RowSink& sink)
{
    MemorySource table(bytes.table);
    std::optional<MemorySource> memo;
    if (bytes.memo)
        memo.emplace(*bytes.memo);
    return readTable(format, TableSources{&table, memo ? &*memo : nullptr}, columns, sink);
}

} // namespace plataora::legacy
