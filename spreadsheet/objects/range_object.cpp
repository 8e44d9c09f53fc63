// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/range_object.h"

#include "common/error.h"
#include "common/spreadsheet_limits.h"
#include "common/text_case.h"
#include "common/text_encoding.h"
#include "spreadsheet/model/format_constants.h"
#include "spreadsheet/model/number_text.h"
#include "spreadsheet/objects/border_object.h"
#include "spreadsheet/objects/range_part_object.h"
#include "spreadsheet/objects/value_conversion.h"

#include <cmath>

namespace plataora::spreadsheet {

namespace status = automation::status;
using automation::VarType;

namespace {

[[noreturn]] void cannotSet(const char* property)
{
    throw Error::automation(status::exception, std::string("Unable to set the ") + property + " property.");
}

/// A text typed into a cell: a formula, a number where it reads as one, else
/// text; after an apostrophe, the rest as it stands, marked `quoted`.
CellContent contentOfText(const std::string& text, int rowsDown, int columnsRight, bool& quoted)
{
    quoted = false;
    if (text.empty())
        return std::monostate{};
    // Counted as Excel counts, in UTF-16 units, and without the apostrophe,
    // which the cell does not hold.
    if (!isValidUtf8(text) || utf16Length(text) - (text.front() == '\'') > kMaxCellTextLength)
        throw Error::automation(status::exception,
                                "A cell holds valid text of at most " + std::to_string(kMaxCellTextLength)
                                    + " characters.");
    // The file would end the text there, and so would a program that takes it as a C string.
    if (text.find('\0') != std::string::npos)
        throw Error::automation(status::exception, "A cell cannot hold a NUL character.");
    if (text.front() == '=') {
        // A formula it cannot read is refused as the spreadsheet refuses it (status::exception).
        auto formula = Formula::parse(text);
        if (rowsDown || columnsRight) {
            // Each cell of the range gets the formula as if copied there.
            const auto moved = formula->shiftedText(rowsDown, columnsRight);
            if (!moved)
                throw Error::automation(status::exception, "The formula would refer outside the sheet.");
            // A copy can be refused where the original was not: its references
            // may have grown it past the length a formula may have.
            formula = Formula::parse(*moved);
        }
        return formula;
    }
    if (text.front() == '\'') {
        // The apostrophe keeps "007" or "=x" a text and is not shown; the cell
        // remembers it, as the spreadsheet's quote prefix, for whoever edits it.
        quoted = true;
        return text.substr(1);
    }
    if (const auto number = parseNumberText(text))
        return *number;
    return text;
}

/// A value put into a cell, as the cell takes it; a text as typed there,
/// `rowsDown` and `columnsRight` from where its formula was written.
CellContent contentOfValue(const automation::Value& value, int rowsDown, int columnsRight, bool& quoted)
{
    quoted = false;
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null: return std::monostate{};
    case VarType::I4:
    case VarType::UI4:
    case VarType::R4:
    case VarType::R8:
        if (!std::isfinite(toNumber(value)))
            throw Error::automation(status::exception, "A cell cannot hold an infinite or undefined number.");
        return toNumber(value);
    case VarType::Bool: return value.asBool();
    case VarType::BStr: return contentOfText(value.asText(), rowsDown, columnsRight, quoted);
    case VarType::Array: throw Error::automation(status::typeMismatch, "An array is not a cell value.");
    default: throw Error::automation(status::typeMismatch, "An object is not a cell value.");
    }
}

automation::Value valueOfResult(const FormulaResult& result)
{
    switch (result.kind) {
    case FormulaResult::Kind::Empty: return {};
    case FormulaResult::Kind::Number: return automation::Value::r8(result.number);
    case FormulaResult::Kind::Text: return automation::Value::text(result.text);
    case FormulaResult::Kind::Boolean: return automation::Value::boolean(result.number != 0);
    case FormulaResult::Kind::Error: return automation::Value::text(result.text);
    }
    return {};
}

template <class T>
automation::Value orNull(const std::optional<T>& v, automation::Value (*make)(T))
{
    return v ? make(*v) : automation::Value::null();
}

} // namespace

RangeObject::RangeObject(std::shared_ptr<Application> application, std::shared_ptr<Sheet> sheet,
                         CellRange range)
    : MemberTable(std::move(application)), formatting_(std::move(sheet), range)
{ }

RangeObject::RangeObject(std::shared_ptr<Application> application, std::shared_ptr<Sheet> sheet,
                         std::vector<CellRange> areas)
    : MemberTable(std::move(application)), formatting_(std::move(sheet), std::move(areas))
{ }

CellRange RangeObject::columnsFor(const Value& index)
{
    if (index.type() == VarType::BStr && !parseNumberText(index.asText())) {
        const std::string& text = index.asText();
        if (const int column = parseColumnName(text))
            return CellRange::columns(column, column);
        if (const auto range = parseCellRange(text); range && range->wholeColumns)
            return *range;
        throw Error::automation(status::exception, "\"" + text + "\" is not a column.");
    }
    const int column = toInt32(index);
    if (column < 1 || column > kMaxColumns)
        throw Error::automation(status::exception, "There is no column " + std::to_string(column) + ".");
    return CellRange::columns(column, column);
}

std::span<const RangeObject::Row> RangeObject::rows() const
{
    static const Row table[] = {
        {"Value", Kind::property, &RangeObject::value, &RangeObject::setValue},
        {"HorizontalAlignment", Kind::property, &RangeObject::horizontalAlignment,
         &RangeObject::setHorizontalAlignment},
        {"VerticalAlignment", Kind::property, &RangeObject::verticalAlignment,
         &RangeObject::setVerticalAlignment},
        {"WrapText", Kind::property, &RangeObject::wrapText, &RangeObject::setWrapText},
        {"Font", Kind::property, &RangeObject::font},
        {"Borders", Kind::property, &RangeObject::borders, nullptr, 1, 1},
        {"Interior", Kind::property, &RangeObject::interior},
        {"ColumnWidth", Kind::property, &RangeObject::columnWidth, &RangeObject::setColumnWidth},
        {"NumberFormat", Kind::property, &RangeObject::numberFormat, &RangeObject::setNumberFormat},
    };
    return table;
}

DispatchObject::Value RangeObject::horizontalAlignment(const Arguments&)
{
    return orNull<int>(formatting_.uniform(&CellFormat::horizontalAlignment, xl::general), Value::i4);
}

void RangeObject::setHorizontalAlignment(const Value& value)
{
    setAlignment(value, &CellFormat::horizontalAlignment, horizontalAlignmentName, "HorizontalAlignment");
}

DispatchObject::Value RangeObject::verticalAlignment(const Arguments&)
{
    return orNull<int>(formatting_.uniform(&CellFormat::verticalAlignment, xl::bottom), Value::i4);
}

void RangeObject::setVerticalAlignment(const Value& value)
{
    setAlignment(value, &CellFormat::verticalAlignment, verticalAlignmentName, "VerticalAlignment");
}

void RangeObject::setAlignment(const Value& value, std::optional<int> CellFormat::*member,
                               std::string_view (*nameOf)(int), const char* property)
{
    const int alignment = toInt32(value);
    if (nameOf(alignment).empty())
        cannotSet(property);
    CellFormat patch;
    patch.*member = alignment;
    formatting_.apply(patch);
}

DispatchObject::Value RangeObject::wrapText(const Arguments&)
{
    return orNull<bool>(formatting_.uniform(&CellFormat::wrapText, false), Value::boolean);
}

void RangeObject::setWrapText(const Value& value)
{
    CellFormat patch;
    patch.wrapText = toBoolean(value);
    formatting_.apply(patch);
}

DispatchObject::Value RangeObject::font(const Arguments&)
{
    return newObject<RangePartObject>(application(), formatting_, RangePartObject::Part::font);
}

DispatchObject::Value RangeObject::borders(const Arguments& arguments)
{
    return newObject<BorderObject>(application(), formatting_, BorderObject::edgeFor(arguments[0]));
}

DispatchObject::Value RangeObject::interior(const Arguments&)
{
    return newObject<RangePartObject>(application(), formatting_, RangePartObject::Part::interior);
}

DispatchObject::Value RangeObject::columnWidth(const Arguments&)
{
    const CellRange& range = formatting_.range();
    const double width = formatting_.sheet()->columnWidth(range.firstColumn);
    for (int c = range.firstColumn + 1; c <= range.lastColumn; ++c)
        if (formatting_.sheet()->columnWidth(c) != width)
            return Value::null();
    return Value::r8(width);
}

void RangeObject::setColumnWidth(const Value& value)
{
    const CellRange& range = formatting_.range();
    const double width = toNumber(value);
    if (!(width >= 0 && width <= kMaxColumnWidth))
        cannotSet("ColumnWidth");
    for (int c = range.firstColumn; c <= range.lastColumn; ++c)
        formatting_.sheet()->setColumnWidth(c, width);
}

DispatchObject::Value RangeObject::numberFormat(const Arguments&)
{
    return orNull<std::string>(formatting_.uniform(&CellFormat::numberFormat, std::string(xl::generalFormat)),
                               Value::text);
}

void RangeObject::setNumberFormat(const Value& value)
{
    std::string format = toText(value);
    if (format.size() > kMaxNumberFormatLength)
        cannotSet("NumberFormat");
    CellFormat patch;
    patch.numberFormat = std::move(format);
    formatting_.apply(patch);
}

DispatchObject::Value RangeObject::value(const Arguments&)
{
    const CellRange& range = formatting_.range();
    if (range.cellCount() != 1 || range.wholeColumns)
        throw Error::automation(status::exception,
                                "The built-in spreadsheet reads the value of one cell at a time.");
    return valueOfResult(formatting_.sheet()->valueAt(range.firstRow, range.firstColumn));
}

void RangeObject::setValue(const Value& value)
{
    const CellRange& range = formatting_.range();
    if (range.wholeColumns)
        throw Error::automation(status::exception,
                                "The built-in spreadsheet does not fill whole columns with a value.");
    // "Assigning an array to a multi-area range is not properly supported and
    // should be avoided" (Excel's Range.Value reference): nor is a value put
    // into several areas at once here.
    if (formatting_.areas().size() > 1)
        throw Error::automation(status::exception,
                                "The built-in spreadsheet puts values into a range of one area only.");
    formatting_.checkSize();
    const int rows = range.lastRow - range.firstRow + 1;
    const int columns = range.lastColumn - range.firstColumn + 1;
    const automation::ValueArray* array = value.asArray();
    if (array && (array->rows != rows || array->columns != columns)) {
        // Excel's Range.Value reference: an array put "will copy the values to
        // the range in one operation. If the target range is larger than the
        // array, the remaining cells will receive an error value", and what it
        // does with a larger array, or with one row or column spread over
        // several, it leaves unsaid. A sheet with #N/A where values were meant,
        // or values silently dropped, is a wrong report: the built-in
        // spreadsheet takes an array of the range's own shape only, and says so.
        throw Error::automation(
            status::exception,
            "An array of " + std::to_string(array->rows) + " x " + std::to_string(array->columns)
                + " values does not fit the range " + rangeName(range) + " of " + std::to_string(rows) + " x "
                + std::to_string(columns)
                + " cells: the built-in spreadsheet takes an array of the range's shape only.");
    }
    // A single value fills every cell, a formula as if copied there; an
    // array's element is entered in its own cell as that cell alone would
    // take it, a formula as it stands, as Excel enters an array's formulas.
    const auto contentAt = [&](int r, int c, bool& typedAfterApostrophe) -> CellContent {
        if (array)
            return contentOfValue(array->at(r - range.firstRow + 1, c - range.firstColumn + 1), 0, 0,
                                  typedAfterApostrophe);
        return contentOfValue(value, r - range.firstRow, c - range.firstColumn, typedAfterApostrophe);
    };
    Sheet& sheet = *formatting_.sheet();
    if (rows == 1 && columns == 1) {
        bool typedAfterApostrophe = false;
        CellContent content = contentAt(range.firstRow, range.firstColumn, typedAfterApostrophe);
        sheet.setContent(range.firstRow, range.firstColumn, std::move(content));
        sheet.setQuotePrefix(range.firstRow, range.firstColumn, typedAfterApostrophe);
        return;
    }
    // Every cell's content is worked out before any is set, so that a refused
    // value leaves the range as it was.
    std::vector<CellContent> contents;
    std::vector<bool> quoted;
    contents.reserve(static_cast<std::size_t>(range.cellCount()));
    quoted.reserve(static_cast<std::size_t>(range.cellCount()));
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            bool typedAfterApostrophe = false;
            contents.push_back(contentAt(r, c, typedAfterApostrophe));
            quoted.push_back(typedAfterApostrophe);
        }
    }
    auto next = contents.begin();
    auto nextQuoted = quoted.begin();
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            sheet.setContent(r, c, std::move(*next++));
            sheet.setQuotePrefix(r, c, *nextQuoted++);
        }
}

} // namespace plataora::spreadsheet
