// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/worksheet_object.h"

#include "common/error.h"
#include "common/spreadsheet_limits.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/objects/range_object.h"
#include "spreadsheet/objects/value_conversion.h"

#include <algorithm>
#include <vector>

namespace plataora::spreadsheet {

namespace status = automation::status;

namespace {

CellRange parsedRange(const automation::Value& reference)
{
    const std::string text = toText(reference);
    const auto range = parseCellRange(text);
    if (!range)
        throw Error::automation(status::exception, "\"" + text + "\" is not a range.");
    return *range;
}

} // namespace

WorksheetObject::WorksheetObject(std::shared_ptr<Application> application, std::shared_ptr<Workbook> workbook,
                                 std::shared_ptr<Sheet> sheet)
    : MemberTable(std::move(application)), workbook_(std::move(workbook)), sheet_(std::move(sheet))
{ }

std::span<const WorksheetObject::Row> WorksheetObject::rows() const
{
    static const Row table[] = {
        {"Name", Kind::property, &WorksheetObject::name, &WorksheetObject::setName},
        {"Range", Kind::property, &WorksheetObject::range, nullptr, 1, 2},
        {"Columns", Kind::property, &WorksheetObject::columns, nullptr, 1, 1},
    };
    return table;
}

DispatchObject::Value WorksheetObject::name(const Arguments&) { return Value::text(sheet_->name()); }

void WorksheetObject::setName(const Value& value)
{
    if (auto problem = workbook_->rename(*sheet_, toText(value)))
        throw Error::automation(status::exception, std::move(*problem));
}

DispatchObject::Value WorksheetObject::range(const Arguments& arguments)
{
    const std::string text = toText(arguments[0]);
    if (text.size() > kMaxRangeReferenceLength)
        throw Error::automation(status::exception,
                                "A range's reference has at most " + std::to_string(kMaxRangeReferenceLength)
                                    + " characters.");
    if (arguments.size() == 1 && text.find(',') != std::string::npos) {
        // Areas apart, "A2:G2,A5:G5": one range whose formatting reaches them all.
        std::vector<CellRange> areas;
        for (std::size_t from = 0; from <= text.size();) {
            const std::size_t comma = std::min(text.find(',', from), text.size());
            areas.push_back(parsedRange(Value::text(text.substr(from, comma - from))));
            from = comma + 1;
        }
        return newObject<RangeObject>(application(), sheet_, std::move(areas));
    }
    CellRange range = parsedRange(arguments[0]);
    if (arguments.size() == 2) {
        // Range(a, b) spans both.
        const CellRange other = parsedRange(arguments[1]);
        range.firstRow = std::min(range.firstRow, other.firstRow);
        range.firstColumn = std::min(range.firstColumn, other.firstColumn);
        range.lastRow = std::max(range.lastRow, other.lastRow);
        range.lastColumn = std::max(range.lastColumn, other.lastColumn);
        range.wholeColumns = range.wholeColumns || other.wholeColumns;
    }
    return newObject<RangeObject>(application(), sheet_, range);
}

DispatchObject::Value WorksheetObject::columns(const Arguments& arguments)
{
    return newObject<RangeObject>(application(), sheet_, RangeObject::columnsFor(arguments[0]));
}

} // namespace plataora::spreadsheet
