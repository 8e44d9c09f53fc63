// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/application_object.h"

#include "automation/spreadsheet_limits.h"
#include "spreadsheet/hand_over/hand_over.h"
#include "spreadsheet/model/application.h"
#include "spreadsheet/objects/invoke_failure.h"
#include "spreadsheet/objects/range_object.h"
#include "spreadsheet/objects/value_conversion.h"
#include "spreadsheet/objects/workbooks_object.h"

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
        throw InvokeFailure{status::exception,
                            "The number must be between 1 and " + std::to_string(kMaxSheetsInNewWorkbook)
                                + "."};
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
        throw InvokeFailure{status::exception, "There is no workbook open."};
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

} // namespace plataora::spreadsheet
