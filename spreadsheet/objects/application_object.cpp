// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/application_object.h"

#include "common/error.h"
#include "common/spreadsheet_limits.h"
#include "spreadsheet/hand_over/hand_over.h"
#include "spreadsheet/model/application.h"
#include "spreadsheet/objects/range_object.h"
#include "spreadsheet/objects/value_conversion.h"
#include "spreadsheet/objects/workbooks_object.h"

#include <vector>

namespace plataora::spreadsheet {

namespace status = automation::status;

ApplicationObject::ApplicationObject(std::shared_ptr<Application> application)
    : MemberTable(std::move(application))
{ }

std::span<const ApplicationObject::Row> ApplicationObject::rows() const
{
    static const Row table[] = {
        {"SheetsInNewWorkbook", Kind::property, &ApplicationObject::sheetsInNewWorkbook,
         &ApplicationObject::setSheetsInNewWorkbook},
        {"Workbooks", Kind::property, &ApplicationObject::workbooks, nullptr, 0, 1},
        {"Columns", Kind::property, &ApplicationObject::columns, nullptr, 1, 1},
        {"Visible", Kind::property, &ApplicationObject::visible, &ApplicationObject::setVisible},
        {"Union", Kind::method, &ApplicationObject::unionOf, nullptr, 2, kMaxUnionArguments},
    };
    return table;
}

DispatchObject::Value ApplicationObject::sheetsInNewWorkbook(const Arguments&)
{
    return Value::i4(application()->sheetsInNewWorkbook());
}

void ApplicationObject::setSheetsInNewWorkbook(const Value& value)
{
    const int count = toInt32(value);
    if (count < 1 || count > kMaxSheetsInNewWorkbook)
        throw Error::automation(status::exception,
                                "The number must be between 1 and " + std::to_string(kMaxSheetsInNewWorkbook)
                                    + ".");
    application()->setSheetsInNewWorkbook(count);
}

DispatchObject::Value ApplicationObject::workbooks(const Arguments& arguments)
{
    if (!arguments.empty()) // Workbooks(1) stands for Workbooks.Item(1)
        return WorkbooksObject::item(application(), arguments[0]);
    return newObject<WorkbooksObject>(application());
}

DispatchObject::Value ApplicationObject::columns(const Arguments& arguments)
{
    const auto sheet = application()->activeSheet();
    if (!sheet)
        throw Error::automation(status::exception, "There is no workbook open.");
    return newObject<RangeObject>(application(), sheet, RangeObject::columnsFor(arguments[0]));
}

DispatchObject::Value ApplicationObject::visible(const Arguments&)
{
    return Value::boolean(application()->visible());
}

void ApplicationObject::setVisible(const Value& value)
{
    Application& app = *application();
    const bool visible = toBoolean(value);
    // Showing the application is where the user takes over the workbook;
    // it stays hidden where the hand-over fails, so the caller can try again.
    if (visible && !app.visible())
        handOver(app);
    app.setVisible(visible);
}

DispatchObject::Value ApplicationObject::unionOf(const Arguments& arguments)
{
    // Excel's Application.Union takes two to thirty ranges and gives one range
    // of all their areas
    // (https://learn.microsoft.com/office/vba/api/excel.application.union);
    // ranges of two sheets it refuses with its own error, as here.
    std::shared_ptr<Sheet> sheet;
    std::vector<CellRange> areas;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Value& argument = arguments[i];
        const auto* range = argument.type() == automation::VarType::Dispatch
            ? dynamic_cast<const RangeObject*>(argument.asDispatch())
            : nullptr;
        // A range of another application is no range of this one's sheets.
        if (!range || range->application() != application())
            throw Error::automation(status::typeMismatch,
                                    "Argument " + std::to_string(i + 1) + " of Union is not a range.");
        const RangeFormatting& formatting = range->formatting();
        if (sheet && formatting.sheet() != sheet)
            throw Error::automation(status::exception, "Union takes ranges of one sheet only.");
        sheet = formatting.sheet();
        areas.insert(areas.end(), formatting.areas().begin(), formatting.areas().end());
    }
    return newObject<RangeObject>(application(), std::move(sheet), std::move(areas));
}

} // namespace plataora::spreadsheet
