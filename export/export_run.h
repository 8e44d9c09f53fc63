// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/error.h"
#include "export/export_interfaces.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plataora {

inline constexpr const char* kSpreadsheetProgId = "Excel.Application";

/// "A7", "G12".
std::string cellReference(char column, std::int32_t row);
/// "A7:G7".
std::string rowRangeReference(std::int32_t row);
/// Two decimals and a full stop, whatever the locale.
std::string formatHours(double value);
/// A text from the database or the settings as the spreadsheet must be given
/// it to keep it exactly as it is: after an apostrophe, the spreadsheet's own
/// text marker, where it would otherwise become a formula, lose its
/// apostrophe, or be read as a number, date, time or truth value; a plain
/// number ("101") as it is, to become a number.
std::string literalCellText(std::string_view text);
/// The rows the summary takes on the sheet: the heading, one per record, and
/// after each person (as the sheet names them) a totals row; one totals row
/// when there are no records. Walks the summary from its first record.
std::int64_t sheetRowsFor(ExportDataset& summary);
/// The failure report: message, type, file and line, one per line. Its labels
/// are the same in every language; the error's message is a sentence of its own.
Message exportErrorReport(const Error& error);

} // namespace plataora
