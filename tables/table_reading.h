// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the Paradox and the dBASE reader share inside the tables room: the
// texts' code page, the columns asked for, numbers written out in decimal.

#include "common/code_pages.h"
#include "tables/table.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plataora::tables::reading {

/// How a table's texts become UTF-8 (see TextReading).
class TableText {
public:
    /// `header`: the code page the table's header names where it is one that
    /// holds Romanian texts (1250 or 852); 0 for none.
    TableText(const TextReading& reading, int header);

    /// Runs `readRecords(handOn)`, which reads the records, their texts through
    /// toUtf8, and hands them on where `handOn` says so. Where neither the
    /// setting nor the header names the code page, it runs first without
    /// handing them on, every text only seen to decide it.
    void readInOneCodePage(const std::function<void(bool handOn)>& readRecords);
    /// Whether this run only looks at the texts: the other columns can wait.
    bool guessing() const { return guessing_; }

    /// One text of the column named, as UTF-8.
    std::string toUtf8(std::string_view bytes, const char* column);

private:
    std::optional<CodePage> page_;
    bool guessing_ = false;
    CodePageGuess guess_;
};

/// Refuses a field whose declared type cannot hold what the reports need of
/// the column: `type` as messages name it ("Alpha", "'C'").
[[noreturn]] void refuseFieldType(const std::string& column, const std::string& type, ColumnRole role);

std::string lower(std::string_view s);

/// Where each column asked for is found among the table's fields (-1: missing).
std::vector<int> matchColumns(const std::vector<std::string>& fieldNames, const std::vector<Column>& columns,
                              TableContents& contents);

std::string_view trimmedView(std::string_view s);
std::string trimmed(std::string_view s);

/// A number written out in decimal: an integer where it has no fraction and
/// fits, else the nearest double, as SQLite reads a literal.
Cell numberCell(std::string_view written, const std::string& column);

/// A stored double; the bits of no number (only a damaged file has them) are
/// no value, as SQLite stores them.
Cell realCell(double value);

} // namespace plataora::tables::reading
