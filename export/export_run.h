#pragma once

#include "common/error.h"
#include "export/export_interfaces.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace plataora {

inline constexpr const char* kSpreadsheetProgId = "Excel.Application";

/// What one export run works with, besides the process-wide export state.
struct ExportEnvironment {
    ExportDataset* summary = nullptr;
    NormLookup* norms = nullptr;
    ExportUi* ui = nullptr;
    std::filesystem::path settingsDirectory;
};

/// Copies the summary into a new workbook of a new spreadsheet application and
/// hands it to the user. A failure of the system's own error type is reported
/// in one box; any other passes on to the caller. The busy cursor is restored
/// on every way out.
void runExport(const ExportEnvironment& environment);

/// Writes the totals row of the group that ends above the state's row: label,
/// name, grade, the sum formula, the base-norm hours and the row's style.
void WriteTotalsRow();

/// The norm lookup that WriteTotalsRow consults (set by runExport).
void setTotalsNormLookup(NormLookup* norms);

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
/// The failure report: message, type, file and line, one per line.
std::string exportErrorReport(const Error& error);

} // namespace plataora
