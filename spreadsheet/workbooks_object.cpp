#include "spreadsheet/workbooks_object.h"

#include "spreadsheet/application.h"
#include "spreadsheet/invoke_failure.h"
#include "spreadsheet/unicode_text.h"
#include "spreadsheet/value_conversion.h"
#include "spreadsheet/workbook_object.h"

namespace plataora::spreadsheet {

namespace status = automation::status;

namespace {
enum : automation::DispId { kAdd = 1, kItem, kCount };
} // namespace

WorkbooksObject::WorkbooksObject(std::shared_ptr<Application> application)
    : DispatchObject(std::move(application))
{
}

std::span<const DispatchObject::Member> WorkbooksObject::members() const
{
    static const Member table[] = {
        {"Add", kAdd, Call},
        {"Item", kItem, Get, 1, 1},
        {"Count", kCount, Get},
    };
    return table;
}

DispatchObject::Value WorkbooksObject::item(const std::shared_ptr<Application>& application,
                                            const Value& index)
{
    const auto& books = application->workbooks();
    if (index.type() == automation::VarType::BStr) {
        for (const auto& book : books)
            if (equalIgnoringCase(book->name(), index.asText()))
                return newObject<WorkbookObject>(application, book);
        throw InvokeFailure{status::exception, "There is no workbook named \"" + index.asText() + "\"."};
    }
    const int i = toInt32(index);
    if (i < 1 || static_cast<std::size_t>(i) > books.size())
        throw InvokeFailure{status::exception, "There is no workbook " + std::to_string(i) + "."};
    return newObject<WorkbookObject>(application, books[static_cast<std::size_t>(i) - 1]);
}

DispatchObject::Value WorkbooksObject::get(DispId id, const Arguments& arguments)
{
    switch (id) {
    case kItem: return item(application(), arguments[0]);
    case kCount: return Value::i4(static_cast<std::int32_t>(application()->workbooks().size()));
    }
    return DispatchObject::get(id, arguments);
}

DispatchObject::Value WorkbooksObject::call(DispId id, const Arguments& arguments)
{
    if (id == kAdd)
        return newObject<WorkbookObject>(application(), application()->addWorkbook());
    return DispatchObject::call(id, arguments);
}

} // namespace plataora::spreadsheet
