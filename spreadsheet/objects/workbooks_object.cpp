// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/workbooks_object.h"

#include "common/error.h"
#include "common/text_case.h"
#include "common/text_encoding.h"
#include "spreadsheet/model/application.h"
#include "spreadsheet/objects/value_conversion.h"
#include "spreadsheet/objects/workbook_object.h"

namespace plataora::spreadsheet {

namespace status = automation::status;

WorkbooksObject::WorkbooksObject(std::shared_ptr<Application> application)
    : MemberTable(std::move(application))
{ }

std::span<const WorkbooksObject::Row> WorkbooksObject::rows() const
{
    static const Row table[] = {
        {"Add", Kind::method, &WorkbooksObject::add},
        {"Item", Kind::property, &WorkbooksObject::itemOf, nullptr, 1, 1},
        {"Count", Kind::property, &WorkbooksObject::count},
    };
    return table;
}

DispatchObject::Value WorkbooksObject::item(const std::shared_ptr<Application>& application,
                                            const Value& index)
{
    const auto& books = application->workbooks();
    if (index.type() == automation::VarType::BStr) {
        for (const auto& book : books)
            if (namesEqualIgnoringCase(book->name(), index.asText()))
                return newObject<WorkbookObject>(application, book);
        throw Error::automation(status::exception, "There is no workbook named \"" + index.asText() + "\".");
    }
    const int i = toInt32(index);
    if (i < 1 || static_cast<std::size_t>(i) > books.size())
        throw Error::automation(status::exception, "There is no workbook " + std::to_string(i) + ".");
    return newObject<WorkbookObject>(application, books[static_cast<std::size_t>(i) - 1]);
}

DispatchObject::Value WorkbooksObject::add(const Arguments&)
{
    return newObject<WorkbookObject>(application(), application()->addWorkbook());
}

DispatchObject::Value WorkbooksObject::itemOf(const Arguments& arguments)
{
    return item(application(), arguments[0]);
}

DispatchObject::Value WorkbooksObject::count(const Arguments&)
{
    return Value::i4(static_cast<std::int32_t>(application()->workbooks().size()));
}

} // namespace plataora::spreadsheet
