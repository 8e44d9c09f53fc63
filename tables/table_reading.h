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

namespace plataora::legacy::reading {

/// How a table's texts become UTF-8: in the code page its header names, or,
/// where it names none, in the one all of its texts decide together.
class TableText {
public:
    /// The code page the header gives: 1250 or 852; 0 for none; any other is
    /// one this program does not read (negative: a dBASE language driver's
    /// number, negated), which only a text that is not ASCII refuses.
    explicit TableText(int codePage) : number_(codePage) { }

    /// Runs `readRecords(handOn)`, which reads the records, their texts through
    /// toUtf8, and hands them on where `handOn` says so. Where the table names
    /// no code page, it runs first without handing them on, the texts only seen
    /// to decide it; that run may stop once `guessSettled()`.
    void readInOneCodePage(const std::function<void(bool handOn)>& readRecords);
    /// Whether the texts seen so far decide the code page already.
    bool guessSettled() const { return guess_.settled(); }

    /// One text of the column named, as UTF-8.
    std::string toUtf8(std::string_view bytes, const char* column);

private:
    int number_;
    bool guessing_ = false;
    UnnamedCodePage guess_;
};

std::string lower(std::string_view s);

/// Where each column asked for is found among the table's fields (-1: missing).
std::vector<int> matchColumns(const std::vector<std::string>& fieldNames,
                              const std::vector<std::string>& columns, TableContents& contents);

std::string_view trimmedView(std::string_view s);
std::string trimmed(std::string_view s);

/// A number written out in decimal: an integer where it has no fraction and
/// fits, else the nearest double, as SQLite reads a literal.
Cell numberCell(std::string_view written, const std::string& column);

/// A stored double; the bits of no number (only a damaged file has them) are
/// no value, as SQLite stores them.
Cell realCell(double value);

} // namespace plataora::legacy::reading
