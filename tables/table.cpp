// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tables/table.h"

#include "common/text_encoding.h"
#include "settings/settings.h"
#include "tables/dbase_table.h"
#include "tables/paradox_table.h"
#include "tables/table_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace plataora::tables {

namespace reading {

// A code page named in the reading settings wins over the one the table's header gives. Of header
// values only 1250 and 852 are taken; with anything else page_ stays empty, which makes
// readInOneCodePage work the page out from the texts.
TableText::TableText(const TextReading& reading, int header)
{
    if (reading.named)
        page_ = reading.named;
    else if (header == 1250)
        page_ = CodePage::Windows1250;
    else if (header == 852)
        page_ = CodePage::Dos852;
}

// Runs readRecords once when the code page is known, and twice when it is not: first with handOn
// false, so that toUtf8 only gathers evidence, then with handOn true under the page decided. The
// callback must therefore be able to go through the records again from the start. When the texts
// do not settle the page, this throws before the pass that hands on.
void TableText::readInOneCodePage(const std::function<void(bool handOn)>& readRecords)
{
    if (!page_) {
        guessing_ = true;
        readRecords(false);
        guessing_ = false;
        page_ = guess_.decided();
        if (!page_) {
            const Message where(settings::describe(settings::kCodePage));
            if (const auto sample = guess_.sample())
                throw Error(
                    ErrorKind::TableFormat,
                    Message(translatable(
                                "Table",
                                "it does not say which code page its texts are in, and the texts do not "
                                "decide it: one of its words reads \"%1\" in %2 but \"%3\" in %4. Name the "
                                "code page in %5: 852, 1250 or UTF-8"),
                            sample->asFirst, codePageName(sample->first), sample->asSecond,
                            codePageName(sample->second), where));
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("Table",
                                             "it does not say which code page its texts are in, "
                                             "and the texts do not decide it. Name the code page "
                                             "in %1: 852, 1250 or UTF-8"),
                                where));
        }
    }
    readRecords(true);
}

// During the guessing pass the result is an empty string, not the text, so nothing returned then
// may be used as a value. Outside it, bytes beyond ASCII need page_ to be set already, which
// readInOneCodePage sees to before its last pass.
std::string TableText::toUtf8(std::string_view bytes, const char* column)
{
    if (guessing_) {
        guess_.see(bytes);
        return {};
    }
    // The cast matters where char is signed: a byte such as 0xE1 would be negative there and pass
    // as ASCII.
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return std::string(bytes);
    // A replacement character in a name would be a wrong name shown without a word.
    if (*page_ == CodePage::Utf8 && !isValidUtf8(bytes))
        throw Error(
            ErrorKind::TableFormat,
            Message(translatable("Table", "the column %1 holds a text that is not valid UTF-8: \"%2\""),
                    column, codePageToUtf8(bytes, CodePage::Utf8)));
    return codePageToUtf8(bytes, *page_);
}

// Never returns: role only picks which explanation the error carries.
void refuseFieldType(const std::string& column, const std::string& type, ColumnRole role)
{
    throw Error(ErrorKind::TableFormat,
                Message(translatable("Table", "the column %1 is declared as %2, %3"), column, type,
                        role == ColumnRole::Number
                            ? Message(translatable("Table",
                                                   "but the reports add it up or join on it: "
                                                   "it must be a number"))
                            : Message(translatable("Table",
                                                   "but the reports show it or compare it "
                                                   "with letters: it must be a text"))));
}

// Folds A to Z only, whatever the locale; other bytes, accented letters among them, stay as they
// are.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Gives, for each wanted column in order, the index of its field, compared without regard to ASCII
// case, or -1. With fields ID and Name, the wanted columns name and qty give {1, -1}, and qty is
// added to contents.missingColumns. Callers must check for -1 before using an index.
std::vector<int> matchColumns(const std::vector<std::string>& fieldNames, const std::vector<Column>& columns,
                              TableContents& contents)
{
    std::vector<int> at(columns.size(), -1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string wanted = lower(columns[c].name);
        for (std::size_t f = 0; f < fieldNames.size(); ++f) {
            if (lower(fieldNames[f]) == wanted) {
                at[c] = static_cast<int>(f);
                // Of fields whose names differ only in case, the first one wins.
                break;
            }
        }
        if (at[c] < 0)
            contents.missingColumns.push_back(columns[c].name);
    }
    return at;
}

// Strips spaces and NUL bytes from both ends, but not tabs or line breaks. The result points into
// the caller's bytes and lives no longer than they do.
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

// Tries a whole number first, then a real one, and throws on a text that is neither; blank fields
// become null rather than zero.
Cell numberCell(std::string_view written, const std::string& column)
{
    std::string_view text = trimmedView(written);
    if (text.empty() || text.find_first_not_of('*') == std::string_view::npos)
        return Cell::null(); // blank, or the overflow stars dBASE writes
    // Most numbers are read as they are written; a decimal comma or a plus
    // sign needs a copy to mend.
    std::string mended;
    // The view is never empty here, so front() is allowed. "+12,5" becomes "12.5". The copy is
    // declared outside this block because text goes on pointing into it until the end of the
    // function.
    if (text.find(',') != std::string_view::npos || text.front() == '+') {
        mended = text;
        std::replace(mended.begin(), mended.end(), ',', '.');
        if (mended.front() == '+')
            mended.erase(0, 1);
        text = mended;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // "42" stays an integer while "42.0" becomes a real. A whole number too large for 64 bits,
    // such as 9223372036854775808, fails here and is read as a real below.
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
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "1.2.3" or "12 3". A value beyond the range of a double is refused through ec.
    if (ec != std::errc() || end != last || !digits)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("Table", "the column %1 holds \"%2\", which is no number"),
                            column, text));
    return Cell::ofReal(d);
}

// NaN stands for a missing value and becomes null.
Cell realCell(double value) { return std::isnan(value) ? Cell::null() : Cell::ofReal(value); }

} // namespace reading

const char* formatName(TableFormat format) { return format == TableFormat::Paradox ? "Paradox" : "dBASE"; }

// The reader fills contents, including missingColumns, while rows go to the sink as they are read;
// an error thrown on the way leaves the caller with no contents.
TableContents readTable(TableFormat format, const TableSources& files, const std::vector<Column>& columns,
                        const RowSink& sink, const TextReading& text)
{
    TableContents contents;
    if (format == TableFormat::Paradox)
        readParadoxTable(files, columns, contents, sink, text);
    else
        readDbaseTable(files, columns, contents, sink, text);
    return contents;
}

// Wraps the bytes as sources and reads them through the overload above. Both sources live on this
// stack frame, so the pointers to them are good only during the call; a table without a memo
// passes a null memo pointer.
TableContents readTable(TableFormat format, const TableBytes& bytes, const std::vector<Column>& columns,
                        const RowSink& sink, const TextReading& text)
{
    MemorySource table(bytes.table);
    std::optional<MemorySource> memo;
    if (bytes.memo)
        memo.emplace(*bytes.memo);
    return readTable(format, TableSources{&table, memo ? &*memo : nullptr}, columns, sink, text);
}

} // namespace plataora::tables
