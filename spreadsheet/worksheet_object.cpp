#include "spreadsheet/worksheet_object.h"

#include "spreadsheet/invoke_failure.h"
#include "spreadsheet/range_object.h"
#include "spreadsheet/value_conversion.h"
#include "spreadsheet/workbook.h"

namespace plataora::spreadsheet {

namespace status = automation::status;

namespace {

enum : automation::DispId { kName = 1, kRange, kColumns };

CellRange parsedRange(const automation::Value& reference)
{
    const std::string text = toText(reference);
    const auto range = parseCellRange(text);
    if (!range)
        throw InvokeFailure{status::exception, "\"" + text + "\" is not a range."};
    return *range;
}

} // namespace

WorksheetObject::WorksheetObject(std::shared_ptr<Application> application,
                                 std::shared_ptr<Workbook> workbook, std::shared_ptr<Sheet> sheet)
    : DispatchObject(std::move(application)), workbook_(std::move(workbook)), sheet_(std::move(sheet))
{
}

std::span<const DispatchObject::Member> WorksheetObject::members() const
{
    static const Member table[] = {
        {"Name", kName, Get | Put},
        {"Range", kRange, Get, 1, 2},
        {"Columns", kColumns, Get, 1, 1},
    };
    return table;
}

DispatchObject::Value WorksheetObject::get(DispId id, const Arguments& arguments)
{
    switch (id) {
    case kName: return Value::text(sheet_->name());
    case kRange: {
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
    case kColumns: return newObject<RangeObject>(application(), sheet_, RangeObject::columnsFor(arguments[0]));
    }
    return DispatchObject::get(id, arguments);
}

void WorksheetObject::put(DispId id, const Value& value)
{
    if (id == kName) {
        std::string problem = workbook_->rename(*sheet_, toText(value));
        if (!problem.empty())
            throw InvokeFailure{status::exception, std::move(problem)};
        return;
    }
    DispatchObject::put(id, value);
}

} // namespace plataora::spreadsheet
