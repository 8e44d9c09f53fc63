// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "automation/automation.h"
#include "export/export_interfaces.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace plataora {

/// Sheet rows written by one call. Out of process under Wine a block of
/// 1,000 rows takes about 0.4 s to cross and be entered, some 140 round trips'
/// worth (docs/benchmarks.md): its own two calls are a small part of that, and
/// a larger block would save little while holding more texts at once.
inline constexpr std::int32_t kRowsPerBlock = 1000;

/// One export run, and what is left of it once it is over: the row cursor, the
/// current and previous summary records, the norms, and the spreadsheet
/// objects in use. The objects stay referenced as long as the state lives (the
/// window holds its last run's), and are released when it goes. Only the
/// window thread touches it.
///
/// The sheet's rows go to the spreadsheet in blocks: the texts of up to
/// `rowsPerBlock` rows, data and totals rows alike, in one Range put of a
/// two-dimensional array, and the totals rows' style once, on the union of
/// ranges of several areas; a call into an application in another process
/// costs about as much as a block does.
class ExportState {
public:
    /// norms answers the totals rows' base-norm hours; without one they are all 0.
    explicit ExportState(std::unique_ptr<NormLookup> norms, std::int32_t rowsPerBlock = kRowsPerBlock);
    ExportState(const ExportState&) = delete;
    ExportState& operator=(const ExportState&) = delete;

    /// Copies the summary into a new workbook of a new spreadsheet application
    /// and hands it to the user. The acronym is read from the settings file in
    /// settingsDirectory. A failure of the system's own error type is reported
    /// in one box; any other passes on to the caller. The busy cursor is
    /// restored on every way out. The summary and the window serve this call
    /// only. One run per state: the next export takes a new one, so that no
    /// object of this run stays referenced beside it.
    void run(ExportDataset& summary, const std::filesystem::path& settingsDirectory, ExportUi& ui);

    /// The spreadsheet application of the run; empty before it made one.
    const automation::AutomationObject& application() const { return application_; }

private:
    void writeSheet(ExportDataset& summary, const std::filesystem::path& settingsDirectory);
    /// Writes the totals row of the group that ends above the row cursor:
    /// label, name, grade, the sum formula, the base-norm hours and the row's
    /// style. It leaves the cursor where it is.
    void WriteTotalsRow();

    /// Puts `sent` into the cell of the pending block, which goes to the
    /// spreadsheet once it is full; `text` is what the cell is to show.
    void putCell(char column, std::int32_t row, std::string sent, const std::string& text);
    /// Writes the pending block's texts, then styles its totals rows.
    void writeBlock();
    /// Marks the totals row at `row` for its style, which it gets with its block's.
    void styleTotalsRow(std::int32_t row);
    /// Gives the totals rows at `rows` their style, in as few calls as Excel allows.
    void styleTotalsRows(const std::vector<std::int32_t>& rows);
    /// The system's own texts: headings, "Total", hours and the sum formula.
    void writeCell(char column, std::int32_t row, const std::string& text);
    /// A text from the database or the settings: shown exactly as it is.
    void writeLiteral(char column, std::int32_t row, const std::string& text);

    std::unique_ptr<NormLookup> norms_;
    std::int32_t rowsPerBlock_;

    // The block being filled: its first row (0 when none), the texts sent, row
    // after row, seven a row, and what each cell is to show; its totals rows.
    std::int32_t blockFirstRow_ = 0;
    std::vector<automation::Value> blockValues_;
    std::vector<std::string> blockTexts_;
    std::vector<std::int32_t> blockTotalsRows_;

    std::int32_t recordIndex_ = 0;
    std::int32_t row_ = 0;
    std::int32_t groupStart_ = 0;
    std::string acronym_;
    std::string postNumber_;
    std::string postName_;
    std::string personName_;
    std::string displayName_;
    std::string grade_;
    std::string prevDisplayName_;
    std::string prevGrade_;
    std::string prevPersonName_;
    // Double precision: the database's hours are exported as stored; single
    // precision would turn 1234567.89 into 1234567.88.
    double hours_ = 0;
    // Released in the reverse order, the application last.
    automation::AutomationObject application_;
    automation::AutomationObject workbooks_;
    automation::AutomationObject workbook_;
    automation::AutomationObject worksheet_;
    automation::AutomationObject bottomBorder_;
    automation::AutomationObject column_;
    automation::AutomationObject block_; // the range last written: a block of rows
    automation::AutomationObject rowRange_; // the range last styled: headings, or a block's totals rows
};

} // namespace plataora
