// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/workbook_object.h"

#include "common/error.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/objects/value_conversion.h"
#include "spreadsheet/objects/worksheet_object.h"

namespace plataora::spreadsheet {

namespace status = automation::status;

WorkbookObject::WorkbookObject(std::shared_ptr<Application> application, std::shared_ptr<Workbook> workbook)
    : MemberTable(std::move(application)), workbook_(std::move(workbook))
{ }

std::span<const WorkbookObject::Row> WorkbookObject::rows() const
{
    static const Row table[] = {
        {"Sheets", Kind::property, &WorkbookObject::sheets, nullptr, 1, 1},
        {"Worksheets", Kind::property, &WorkbookObject::sheets, nullptr, 1, 1},
        {"Name", Kind::property, &WorkbookObject::name},
    };
    return table;
}

DispatchObject::Value WorkbookObject::name(const Arguments&) { return Value::text(workbook_->name()); }

DispatchObject::Value WorkbookObject::sheets(const Arguments& arguments)
{
    const Value& index = arguments[0];
    std::shared_ptr<Sheet> sheet;
    if (index.type() == automation::VarType::BStr) {
        sheet = workbook_->sheetNamed(index.asText());
        if (!sheet)
            throw Error::automation(status::exception, "There is no sheet named \"" + index.asText() + "\".");
    } else {
        const int i = toInt32(index);
        const auto& sheets = workbook_->sheets();
        if (i < 1 || static_cast<std::size_t>(i) > sheets.size())
            throw Error::automation(status::exception, "There is no sheet " + std::to_string(i) + ".");
        sheet = sheets[static_cast<std::size_t>(i) - 1];
    }
    return newObject<WorksheetObject>(application(), workbook_, sheet);
}

} // namespace plataora::spreadsheet
