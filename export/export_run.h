#pragma once

#include "common/error.h"
#include "export/export_interfaces.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace plataora {

inline constexpr const char* kSpreadsheetProgId = "Excel.Application";

/// What one export run works with, besides the process-wide export state.
struct ExportEnvironment {
    ExportDataset* summary = nullptr;
    NormLookup* norms = nullptr;
    ExportUi* ui = nullptr;
    std::function<std::string(std::string_view)> upperCase;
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
/// The failure report: message, type, file and line, one per line.
std::string exportErrorReport(const Error& error);

} // namespace plataora
