// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/export_state.h"

#include "common/spreadsheet_limits.h"
#include "common/text_encoding.h"
#include "export/column_layout.h"
#include "export/display_name.h"
#include "export/export_run.h"
#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plataora {

using automation::AutomationObject;
using automation::callMethod;
using automation::getProperty;
using automation::setProperty;
using automation::Value;

ExportState::ExportState(std::unique_ptr<NormLookup> norms, std::int32_t rowsPerBlock)
    : norms_(std::move(norms)), rowsPerBlock_(std::max<std::int32_t>(1, rowsPerBlock))
{ }

void ExportState::putCell(char column, std::int32_t row, std::string sent, const std::string& text)
{
    if (blockFirstRow_ != 0 && row >= blockFirstRow_ + rowsPerBlock_)
        writeBlock();
    if (blockFirstRow_ == 0)
        blockFirstRow_ = row;
    const std::size_t rowsIn = static_cast<std::size_t>(row - blockFirstRow_ + 1);
    if (blockValues_.size() < rowsIn * kColumnLayout.size()) {
        // A cell not written is left empty, as the spreadsheet has it.
        blockValues_.resize(rowsIn * kColumnLayout.size());
        blockTexts_.resize(rowsIn * kColumnLayout.size());
    }
    const std::size_t at = (rowsIn - 1) * kColumnLayout.size() + static_cast<std::size_t>(column - 'A');
    blockValues_[at] = Value::text(std::move(sent));
    blockTexts_[at] = text;
}

void ExportState::writeBlock()
{
    if (blockFirstRow_ == 0)
        return;
    // Taken out first: a block whose put fails is not tried again.
    const std::int32_t first = std::exchange(blockFirstRow_, 0);
    const std::int32_t rows = static_cast<std::int32_t>(blockValues_.size() / kColumnLayout.size());
    const Value values = Value::array(rows, static_cast<int>(kColumnLayout.size()), std::move(blockValues_));
    const std::vector<std::string> texts = std::move(blockTexts_);
    const std::vector<std::int32_t> totalsRows = std::move(blockTotalsRows_);
    blockValues_.clear();
    blockTexts_.clear();
    blockTotalsRows_.clear();

    block_ = getProperty(worksheet_, "Range",
                         Value::text(cellReference('A', first) + ':' + cellReference('G', first + rows - 1)));
    try {
        setProperty(block_, "Value", values);
    } catch (const Error& error) {
        if (error.kind() != ErrorKind::Automation)
            throw;
        // The spreadsheet's refusal reads "Exception occurred"; a text from the
        // database too long for a cell is the one refusal the export can name.
        // Its length is counted as the spreadsheet counts it, in UTF-16 units.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::size_t length = utf16Length(texts[i]);
            if (length <= kMaxCellTextLength)
                continue;
            const std::string cell =
                cellReference(static_cast<char>('A' + i % kColumnLayout.size()),
                              first + static_cast<std::int32_t>(i / kColumnLayout.size()));
            const bool countsDiffer = decodeUtf8(texts[i]) && decodeUtf8(texts[i])->size() != length;
            throw Error::automation(
                error.automationStatus(),
                countsDiffer ? Message(translatable("Export",
                                                    "Cell %1 cannot hold a text of %2 characters from the "
                                                    "database: a cell holds at most %3 (the spreadsheet "
                                                    "counts each emoji, and some other characters, as "
                                                    "two)."),
                                       cell, length, kMaxCellTextLength)
                             : Message(translatable("Export",
                                                    "Cell %1 cannot hold a text of %2 characters from the "
                                                    "database: a cell holds at most %3."),
                                       cell, length, kMaxCellTextLength));
        }
        throw;
    }

    styleTotalsRows(totalsRows);
}

void ExportState::styleTotalsRows(const std::vector<std::int32_t>& rows)
{
    // Range takes a reference of at most 255 characters, so the rows are asked
    // for in parts of several areas; Application.Union joins up to 30 ranges
    // into one (https://learn.microsoft.com/office/vba/api/excel.application.union),
    // which takes the style's six calls once. Each join takes the union so far
    // and the next 29 parts.
    std::vector<AutomationObject> parts;
    const auto join = [&] {
        if (parts.size() > 1) {
            std::vector<Value> ranges;
            ranges.reserve(parts.size());
            for (const AutomationObject& part : parts)
                ranges.push_back(part.value());
            rowRange_ = callMethod(application_, "Union", ranges);
        } else {
            rowRange_ = parts.front().value();
        }
        parts.assign(1, rowRange_);
    };
    std::string areas;
    const auto ask = [&] {
        parts.emplace_back(getProperty(worksheet_, "Range", Value::text(areas)));
        areas.clear();
        if (parts.size() == kMaxUnionArguments)
            join();
    };
    for (const std::int32_t row : rows) {
        const std::string area = rowRangeReference(row);
        if (!areas.empty() && areas.size() + 1 + area.size() > kMaxRangeReferenceLength)
            ask();
        areas += (areas.empty() ? "" : ",") + area;
    }
    if (areas.empty())
        return;
    ask();
    join();
    parts.clear();
    setProperty(AutomationObject(getProperty(rowRange_, "Font")), "Bold", Value::boolean(true));
    bottomBorder_ = getProperty(rowRange_, "Borders", Value::i4(kEdgeBottom));
    setProperty(bottomBorder_, "LineStyle", Value::i4(kLineContinuous));
    setProperty(AutomationObject(getProperty(rowRange_, "Interior")), "Color", Value::ui4(kTotalsRowColor));
}

void ExportState::styleTotalsRow(std::int32_t row) { blockTotalsRows_.push_back(row); }

void ExportState::writeCell(char column, std::int32_t row, const std::string& text)
{
    putCell(column, row, text, text);
}

void ExportState::writeLiteral(char column, std::int32_t row, const std::string& text)
{
    // A cell's text ends at a NUL character, in the file as in Excel: the rest
    // would be lost without a word.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
        std::string shown = text;
        for (std::size_t at = nul; at != std::string::npos; at = shown.find('\0', at + 2))
            shown.replace(at, 1, "\\0");
        throw Error(Message(translatable("Export",
                                         "Cell %1 cannot hold the text \"%2\" from the database: a "
                                         "cell holds no NUL characters."),
                            cellReference(column, row), shown));
    }
    putCell(column, row, literalCellText(text), text);
}

namespace {

/// Which hours a refusal names: a person's on a position, or a person's base norm.
struct NamedHours {
    enum class Kind { OnPosition, BaseNorm };
    Kind kind;
    std::string_view person;
    std::string_view postNumber = {};
    std::string_view postName = {};
};

/// The hours as the sheet shows them, or a sentence that names them ("The hours of ...").
std::string hoursText(double hours, const NamedHours& named)
{
    const bool onPosition = named.kind == NamedHours::Kind::OnPosition;
    if (std::isnan(hours))
        throw Error(onPosition ? Message(translatable("Export",
                                                      "The hours of %1 on position %2 (%3) are not a "
                                                      "number: they cannot be exported."),
                                         named.person, named.postNumber, named.postName)
                               : Message(translatable("Export",
                                                      "The base-norm hours of %1 are not a number: they "
                                                      "cannot be exported."),
                                         named.person));
    if (std::isinf(hours))
        throw Error(onPosition ? Message(translatable("Export",
                                                      "The hours of %1 on position %2 (%3) are too "
                                                      "large to be exported."),
                                         named.person, named.postNumber, named.postName)
                               : Message(translatable("Export",
                                                      "The base-norm hours of %1 are too large to be "
                                                      "exported."),
                                         named.person));
    return formatHours(hours);
}

// Restores the cursor however the run ends, also when an error that is not
// ours passes through on its way to the window's default handler.
class BusyCursor {
public:
    explicit BusyCursor(ExportUi& ui) : ui_(ui) { ui_.setBusyCursor(true); }
    ~BusyCursor() { restore(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
    void restore()
    {
        if (busy_)
            ui_.setBusyCursor(false);
        busy_ = false;
    }

private:
    ExportUi& ui_;
    bool busy_ = true;
};

} // namespace

void ExportState::writeSheet(ExportDataset& summary, const std::filesystem::path& settingsDirectory)
{
    acronym_ = settings::read(settingsDirectory, settings::kAcronym);

    application_ = automation::createObject(kSpreadsheetProgId);
    setProperty(application_, "SheetsInNewWorkbook", Value::i4(1));
    workbooks_ = getProperty(application_, "Workbooks");
    callMethod(workbooks_, "Add");
    workbook_ = getProperty(workbooks_, "Item", Value::i4(1));
    worksheet_ = getProperty(workbook_, "Sheets", Value::i4(1));
    try {
        setProperty(worksheet_, "Name", Value::text(acronym_));
    } catch (const Error& error) {
        if (error.kind() != ErrorKind::Automation)
            throw;
        // The spreadsheet's own wording is not shown ("Exception occurred"), so
        // say which setting to mend: the acronym is the sheet's name.
        throw Error::automation(
            error.automationStatus(),
            Message(translatable("Export",
                                 "The acronym in %1 cannot be the sheet's name: it must have 1 to 31 "
                                 "characters, none of : \\ / ? * [ ] or control characters, and must "
                                 "not begin or end with an apostrophe, nor be History."),
                    settings::describe(settings::kAcronym)));
    }

    const Value headingRange = Value::text("A1:G1");
    setProperty(AutomationObject(getProperty(worksheet_, "Range", headingRange)), "VerticalAlignment",
                Value::i4(kAlignCenter));
    setProperty(AutomationObject(getProperty(worksheet_, "Range", headingRange)), "HorizontalAlignment",
                Value::i4(kAlignCenter));
    setProperty(AutomationObject(getProperty(worksheet_, "Range", headingRange)), "WrapText",
                Value::boolean(true));

    for (const ColumnFormat& column : kColumnLayout)
        writeCell(column.letter, 1, column.heading);
    writeBlock();

    rowRange_ = getProperty(worksheet_, "Range", headingRange);
    setProperty(AutomationObject(getProperty(rowRange_, "Font")), "Bold", Value::boolean(true));
    setProperty(AutomationObject(getProperty(rowRange_, "Borders", Value::i4(kEdgeBottom))), "LineStyle",
                Value::i4(kLineContinuous));
    setProperty(AutomationObject(getProperty(rowRange_, "Interior")), "Color", Value::ui4(kHeadingColor));

    for (std::size_t i = 0; i < kColumnLayout.size(); ++i) {
        const ColumnFormat& layout = kColumnLayout[i];
        column_ = getProperty(application_, "Columns", Value::i4(static_cast<std::int32_t>(i + 1)));
        setProperty(column_, "ColumnWidth", Value::r4(layout.width));
        setProperty(column_, "HorizontalAlignment", Value::i4(layout.horizontalAlignment));
        if (layout.numberFormat)
            setProperty(column_, "NumberFormat", Value::text(layout.numberFormat));
    }

    // A summary past the sheet's last row would fail only at its end, after
    // many seconds and a gigabyte: its size is known now. Each person adds one
    // row at most, so only a summary of more than half a sheet is walked to
    // count them.
    if (1 + 2 * std::int64_t{std::max(summary.recordCount(), 1)} > kMaxRows) {
        const std::int64_t rows = sheetRowsFor(summary);
        if (rows > kMaxRows)
            throw Error(Message(translatable("Export",
                                             "The summary needs %1 rows on the sheet (the heading, a row "
                                             "for each record and a totals row for each person), but a "
                                             "sheet holds at most %2 rows: it cannot be exported."),
                                rows, kMaxRows));
    }

    summary.first();
    recordIndex_ = 1;
    while (recordIndex_ <= summary.recordCount()) {
        postNumber_ = summary.fieldAsText("numarpost");
        postName_ = summary.fieldAsText("denpost");
        displayName_ = summary.fieldAsText("nume");
        grade_ = summary.fieldAsText("functdid");
        hours_ = summary.fieldAsFloat("oreconv");

        personName_ = displayName_;
        displayName_ = FormatDisplayName(displayName_);

        if (displayName_ != prevDisplayName_ && recordIndex_ > 1) {
            WriteTotalsRow();
            row_ += 1;
            groupStart_ = row_;
        }

        writeLiteral('A', row_, acronym_);
        writeLiteral('B', row_, postNumber_);
        writeLiteral('C', row_, postName_);
        writeLiteral('D', row_, displayName_);
        writeLiteral('E', row_, grade_);
        writeCell('G', row_,
                  hoursText(hours_, {NamedHours::Kind::OnPosition, personName_, postNumber_, postName_}));

        summary.next();
        row_ += 1;
        prevDisplayName_ = displayName_;
        prevGrade_ = grade_;
        prevPersonName_ = personName_;
        recordIndex_ += 1;
    }

    WriteTotalsRow();
    writeBlock();
    setProperty(application_, "Visible", Value::boolean(true));
}

void ExportState::WriteTotalsRow()
{
    const std::int32_t n = row_;
    writeLiteral('A', n, acronym_);
    writeCell('C', n, "Total");
    writeLiteral('D', n, prevDisplayName_);
    writeLiteral('E', n, prevGrade_);
    // A group without data rows (the summary had no records) sums nothing: a
    // formula over G2:G1 would take in its own cell, a circular reference.
    writeCell('G', n,
              groupStart_ <= n - 1
                  ? "=SUM(" + cellReference('G', groupStart_) + ":" + cellReference('G', n - 1) + ")"
                  : std::string("0"));

    const double norm = norms_ ? norms_->normFor(prevPersonName_) : 0.0;
    if (norm != 0)
        writeCell('F', n, hoursText(norm, {NamedHours::Kind::BaseNorm, prevPersonName_}));

    styleTotalsRow(n);
}

void ExportState::run(ExportDataset& summary, const std::filesystem::path& settingsDirectory, ExportUi& ui)
{
    BusyCursor cursor(ui);
    row_ = 2;
    groupStart_ = 2;
    prevDisplayName_.clear();
    prevGrade_.clear();
    prevPersonName_.clear();
    blockFirstRow_ = 0;
    blockValues_.clear();
    blockTexts_.clear();
    blockTotalsRows_.clear();
    try {
        try {
            writeSheet(summary, settingsDirectory);
        } catch (const Error&) {
            // What came before the failure goes onto the sheet, as it did when
            // every cell went by itself; where that fails too, its failure came first.
            writeBlock();
            throw;
        }
    } catch (const Error& error) {
        // The box would otherwise show the hourglass over its own button.
        cursor.restore();
        ui.showReport(exportErrorReport(error));
    }
}

} // namespace plataora
