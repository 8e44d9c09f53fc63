#include "export/export_run.h"

#include "export/column_layout.h"
#include "export/display_name.h"
#include "export/export_state.h"
#include "settings/settings.h"

#include <charconv>
#include <cmath>

namespace plataora {

using automation::AutomationObject;
using automation::Value;
using automation::callMethod;
using automation::getProperty;
using automation::setProperty;

namespace {

NormLookup* totalsNorms = nullptr;

// A cell holds at most this many characters, in Excel as in the built-in spreadsheet.
constexpr std::size_t kMaxCellCharacters = 32767;

std::size_t utf8Characters(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

void writeCell(ExportState& s, char column, std::int32_t row, const std::string& text)
{
    s.cell = getProperty(s.worksheet, "Range", Value::text(cellReference(column, row)));
    try {
        setProperty(s.cell, "Value", Value::text(text));
    } catch (const automation::AutomationError& error) {
        // The spreadsheet's refusal reads "Exception occurred"; a text from the
        // database too long for a cell is the one refusal the export can name.
        const std::size_t characters = utf8Characters(text);
        if (characters <= kMaxCellCharacters)
            throw;
        throw automation::AutomationError(
            error.status(), "Cell " + cellReference(column, row) + " cannot hold a text of "
                                + std::to_string(characters) + " characters from the database: a cell "
                                + "holds at most " + std::to_string(kMaxCellCharacters) + ".");
    }
}

// Restores the cursor however the run ends, also when an error that is not
// ours passes through on its way to the window's default handler.
class BusyCursor {
public:
    explicit BusyCursor(ExportUi* ui) : ui_(ui)
    {
        if (ui_)
            ui_->setBusyCursor(true);
    }
    ~BusyCursor() { restore(); }
    void restore()
    {
        if (ui_ && busy_)
            ui_->setBusyCursor(false);
        busy_ = false;
    }

private:
    ExportUi* ui_;
    bool busy_ = true;
};

void writeSheet(const ExportEnvironment& env, ExportState& s)
{
    s.acronym = settings::read(env.settingsDirectory, settings::kAcronym);

    s.application = automation::createObject(kSpreadsheetProgId);
    setProperty(s.application, "SheetsInNewWorkbook", Value::i4(1));
    s.workbooks = getProperty(s.application, "Workbooks");
    callMethod(s.workbooks, "Add");
    s.workbook = getProperty(s.workbooks, "Item", Value::i4(1));
    s.worksheet = getProperty(s.workbook, "Sheets", Value::i4(1));
    try {
        setProperty(s.worksheet, "Name", Value::text(s.acronym));
    } catch (const automation::AutomationError& error) {
        // The spreadsheet's own wording is not shown ("Exception occurred"), so
        // say which setting to mend: the acronym is the sheet's name.
        throw automation::AutomationError(
            error.status(),
            "The acronym in " + settings::describe(settings::kAcronym) +
            " cannot be the sheet's name: it must have "
            "1 to 31 characters, none of : \\ / ? * [ ] or control characters, and must not begin "
            "or end with an apostrophe, nor be History.");
    }

    const Value headingRange = Value::text("A1:G1");
    setProperty(AutomationObject(getProperty(s.worksheet, "Range", headingRange)),
                "VerticalAlignment", Value::i4(kAlignCenter));
    setProperty(AutomationObject(getProperty(s.worksheet, "Range", headingRange)),
                "HorizontalAlignment", Value::i4(kAlignCenter));
    setProperty(AutomationObject(getProperty(s.worksheet, "Range", headingRange)), "WrapText",
                Value::boolean(true));

    for (const ColumnFormat& column : kColumnLayout)
        writeCell(s, column.letter, 1, column.heading);

    s.rowRange = getProperty(s.worksheet, "Range", headingRange);
    setProperty(AutomationObject(getProperty(s.rowRange, "Font")), "Bold", Value::boolean(true));
    setProperty(AutomationObject(getProperty(s.rowRange, "Borders", Value::i4(kEdgeBottom))),
                "LineStyle", Value::i4(kLineContinuous));
    setProperty(AutomationObject(getProperty(s.rowRange, "Interior")), "Color",
                Value::ui4(kHeadingColor));

    for (std::size_t i = 0; i < kColumnLayout.size(); ++i) {
        const ColumnFormat& layout = kColumnLayout[i];
        s.column = getProperty(s.application, "Columns", Value::i4(static_cast<std::int32_t>(i + 1)));
        setProperty(s.column, "ColumnWidth", Value::r4(layout.width));
        setProperty(s.column, "HorizontalAlignment", Value::i4(layout.horizontalAlignment));
        if (layout.numberFormat)
            setProperty(s.column, "NumberFormat", Value::text(layout.numberFormat));
    }

    ExportDataset& summary = *env.summary;
    summary.first();
    s.recordIndex = 1;
    while (s.recordIndex <= summary.recordCount()) {
        s.postNumber = summary.fieldAsText("numarpost");
        s.postName = summary.fieldAsText("denpost");
        s.displayName = summary.fieldAsText("nume");
        s.grade = summary.fieldAsText("functdid");
        s.hours = summary.fieldAsFloat("oreconv");

        s.personName = s.displayName;
        s.displayName = env.upperCase ? FormatDisplayName(s.displayName, env.upperCase)
                                      : FormatDisplayName(s.displayName);

        if (s.displayName != s.prevDisplayName && s.recordIndex > 1) {
            WriteTotalsRow();
            s.row += 1;
            s.groupStart = s.row;
        }

        writeCell(s, 'A', s.row, s.acronym);
        writeCell(s, 'B', s.row, s.postNumber);
        writeCell(s, 'C', s.row, s.postName);
        writeCell(s, 'D', s.row, s.displayName);
        writeCell(s, 'E', s.row, s.grade);
        writeCell(s, 'G', s.row, formatHours(s.hours));

        summary.next();
        s.row += 1;
        s.prevDisplayName = s.displayName;
        s.prevGrade = s.grade;
        s.prevPersonName = s.personName;
        s.recordIndex += 1;
    }

    WriteTotalsRow();
    setProperty(s.application, "Visible", Value::boolean(true));
}

} // namespace

std::string cellReference(char column, std::int32_t row)
{
    char buffer[16];
    buffer[0] = column;
    auto end = std::to_chars(buffer + 1, buffer + sizeof buffer, row).ptr;
    return std::string(buffer, end);
}

std::string rowRangeReference(std::int32_t row)
{
    return cellReference('A', row) + ':' + cellReference('G', row);
}

std::string formatHours(double value)
{
    // An infinite sum would reach the sheet as the text "inf", which the
    // totals row's SUM passes over: the total would be wrong without a word.
    if (!std::isfinite(value))
        throw Error("An hours value is too large to be exported.");
    // Room for the largest double written out in full (309 digits) and its decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string exportErrorReport(const Error& error)
{
    return error.message() + "\nType: " + error.typeName() + "\nFile: " + error.file()
        + "\nLine: " + std::to_string(error.line());
}

void setTotalsNormLookup(NormLookup* norms) { totalsNorms = norms; }

void WriteTotalsRow()
{
    ExportState& s = exportState();
    const std::int32_t n = s.row;
    writeCell(s, 'A', n, s.acronym);
    writeCell(s, 'C', n, "Total");
    writeCell(s, 'D', n, s.prevDisplayName);
    writeCell(s, 'E', n, s.prevGrade);
    writeCell(s, 'G', n, "=SUM(" + cellReference('G', s.groupStart) + ":" + cellReference('G', n - 1) + ")");

    const double norm = totalsNorms ? totalsNorms->normFor(s.prevPersonName) : 0.0;
    if (norm != 0)
        writeCell(s, 'F', n, formatHours(norm));

    s.rowRange = getProperty(s.worksheet, "Range", Value::text(rowRangeReference(n)));
    setProperty(AutomationObject(getProperty(s.rowRange, "Font")), "Bold", Value::boolean(true));
    s.bottomBorder = getProperty(s.rowRange, "Borders", Value::i4(kEdgeBottom));
    setProperty(s.bottomBorder, "LineStyle", Value::i4(kLineContinuous));
    setProperty(AutomationObject(getProperty(s.rowRange, "Interior")), "Color",
                Value::ui4(kTotalsRowColor));
}

void runExport(const ExportEnvironment& env)
{
    ExportState& s = exportState();
    BusyCursor cursor(env.ui);
    // Let go of every object of the previous run, not only the four the new
    // run replaces: a range or column still held keeps that run's application
    // alive, hidden, until the program ends.
    releaseExportHandles();
    s.row = 2;
    s.groupStart = 2;
    s.prevDisplayName.clear();
    s.prevGrade.clear();
    s.prevPersonName.clear();
    setTotalsNormLookup(env.norms);
    struct ForgetNorms {
        ~ForgetNorms() { setTotalsNormLookup(nullptr); }
    } forgetNorms;
    try {
        writeSheet(env, s);
    } catch (const Error& error) {
        // The box would otherwise show the hourglass over its own button.
        cursor.restore();
        if (env.ui)
            env.ui->showReport(exportErrorReport(error));
    }
}

} // namespace plataora
