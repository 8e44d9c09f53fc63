#include "spreadsheet/workbook_object.h"

#include "spreadsheet/invoke_failure.h"
#include "spreadsheet/value_conversion.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/worksheet_object.h"

namespace plataora::spreadsheet {

namespace status = automation::status;

namespace {
enum : automation::DispId { kSheets = 1, kWorksheets, kName };
} // namespace

WorkbookObject::WorkbookObject(std::shared_ptr<Application> application,
                               std::shared_ptr<Workbook> workbook)
    : DispatchObject(std::move(application)), workbook_(std::move(workbook))
{
}

std::span<const DispatchObject::Member> WorkbookObject::members() const
{
    static const Member table[] = {
        {"Sheets", kSheets, Get, 1, 1},
        {"Worksheets", kWorksheets, Get, 1, 1},
        {"Name", kName, Get},
    };
    return table;
}

DispatchObject::Value WorkbookObject::get(DispId id, const Arguments& arguments)
{
    switch (id) {
    case kName: return Value::text(workbook_->name());
    case kSheets:
    case kWorksheets: {
        const Value& index = arguments[0];
        std::shared_ptr<Sheet> sheet;
        if (index.type() == automation::VarType::BStr) {
            sheet = workbook_->sheetNamed(index.asText());
            if (!sheet)
                throw InvokeFailure{status::exception, "There is no sheet named \"" + index.asText() + "\"."};
        } else {
            const int i = toInt32(index);
            const auto& sheets = workbook_->sheets();
            if (i < 1 || static_cast<std::size_t>(i) > sheets.size())
                throw InvokeFailure{status::exception, "There is no sheet " + std::to_string(i) + "."};
            sheet = sheets[static_cast<std::size_t>(i) - 1];
        }
        return newObject<WorksheetObject>(application(), workbook_, sheet);
    }
    }
    return DispatchObject::get(id, arguments);
}

} // namespace plataora::spreadsheet
