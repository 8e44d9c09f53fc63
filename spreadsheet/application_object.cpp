#include "spreadsheet/application_object.h"

#include "spreadsheet/application.h"
#include "spreadsheet/hand_over.h"
#include "spreadsheet/invoke_failure.h"
#include "spreadsheet/range_object.h"
#include "spreadsheet/value_conversion.h"
#include "spreadsheet/workbooks_object.h"

namespace plataora::spreadsheet {

namespace status = automation::status;

namespace {
enum : automation::DispId { kSheetsInNewWorkbook = 1, kWorkbooks, kColumns, kVisible };
constexpr int kMaxSheetsInNewWorkbook = 255;
} // namespace

ApplicationObject::ApplicationObject(std::shared_ptr<Application> application)
    : DispatchObject(std::move(application))
{
}

std::span<const DispatchObject::Member> ApplicationObject::members() const
{
    static const Member table[] = {
        {"SheetsInNewWorkbook", kSheetsInNewWorkbook, Get | Put},
        {"Workbooks", kWorkbooks, Get, 0, 1},
        {"Columns", kColumns, Get, 1, 1},
        {"Visible", kVisible, Get | Put},
    };
    return table;
}

DispatchObject::Value ApplicationObject::get(DispId id, const Arguments& arguments)
{
    Application& app = *application();
    switch (id) {
    case kSheetsInNewWorkbook: return Value::i4(app.sheetsInNewWorkbook());
    case kVisible: return Value::boolean(app.visible());
    case kWorkbooks:
        if (!arguments.empty()) // Workbooks(1) stands for Workbooks.Item(1)
            return WorkbooksObject::item(application(), arguments[0]);
        return newObject<WorkbooksObject>(application());
    case kColumns: {
        const auto sheet = app.activeSheet();
        if (!sheet)
            throw InvokeFailure{status::exception, "There is no workbook open."};
        return newObject<RangeObject>(application(), sheet, RangeObject::columnsFor(arguments[0]));
    }
    }
    return DispatchObject::get(id, arguments);
}

void ApplicationObject::put(DispId id, const Value& value)
{
    Application& app = *application();
    switch (id) {
    case kSheetsInNewWorkbook: {
        const int count = toInt32(value);
        if (count < 1 || count > kMaxSheetsInNewWorkbook)
            throw InvokeFailure{status::exception, "The number must be between 1 and 255."};
        app.setSheetsInNewWorkbook(count);
        return;
    }
    case kVisible: {
        const bool visible = toBoolean(value);
        // Showing the application is where the user takes over the workbook;
        // it stays hidden where the hand-over fails, so the caller can try again.
        if (visible && !app.visible())
            handOver(app);
        app.setVisible(visible);
        return;
    }
    }
    DispatchObject::put(id, value);
}

} // namespace plataora::spreadsheet
