// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The spreadsheet's limits, each in one place with its reason. Most are Excel's
// own, measured as Excel measures them; the built-in spreadsheet keeps them so
// that what it takes, Excel takes too, and the export checks against them
// whichever application it reaches. The last two are the built-in
// spreadsheet's own guards. Messages that state a limit are built from these
// names.

#include <cstddef>
#include <cstdint>

namespace plataora {

/// Rows in a sheet (Excel's 1,048,576): row numbers past it are no address.
inline constexpr int kMaxRows = 1'048'576;
/// Columns in a sheet (Excel's 16,384, A to XFD): column names past XFD are no address.
inline constexpr int kMaxColumns = 16'384;
/// The longest text a cell holds, in UTF-16 units, as Excel counts it.
inline constexpr std::size_t kMaxCellTextLength = 32'767;
/// The longest sheet name, in characters: Excel refuses a longer one.
inline constexpr std::size_t kMaxSheetNameLength = 31;
/// The longest formula, typed or written out: Excel refuses a longer one.
inline constexpr std::size_t kMaxFormulaLength = 8'192;
/// The longest number format: Excel refuses a longer one.
inline constexpr std::size_t kMaxNumberFormatLength = 255;
/// The widest column, in characters of the standard font: Excel refuses a wider one.
inline constexpr int kMaxColumnWidth = 255;
/// The longest reference text Range takes ("A2:G2,A5:G5,..."): Excel's Range
/// fails on a longer one, so a range of many areas is asked for in parts.
inline constexpr std::size_t kMaxRangeReferenceLength = 255;
/// The most ranges Application.Union joins in one call, as Excel's takes.
inline constexpr std::size_t kMaxUnionArguments = 30;
/// The most sheets a new workbook starts with (Application.SheetsInNewWorkbook), as Excel allows.
inline constexpr int kMaxSheetsInNewWorkbook = 255;

/// How deep parentheses, argument lists and signs nest in a formula: they nest by
/// recursion when the formula is read, computed and written, and a bound keeps a
/// formula of kMaxFormulaLength minus signs from running the window thread out of stack.
inline constexpr int kMaxFormulaNesting = 256;
/// The most cells one range formats at once: the built-in spreadsheet keeps each
/// formatted cell on its own, and beyond this the memory it would take is out of
/// proportion to any report.
inline constexpr std::int64_t kMaxCellsFormattedAtOnce = 1'000'000;

} // namespace plataora
