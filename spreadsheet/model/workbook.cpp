// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/workbook.h"

#include "common/text_case.h"
#include "common/text_encoding.h"
#include "spreadsheet/model/sheet_name.h"

namespace plataora::spreadsheet {

Workbook::Workbook(std::string name, int sheetCount) : name_(std::move(name))
{
    for (int i = 1; i <= sheetCount; ++i)
        sheets_.push_back(std::make_shared<Sheet>("Sheet" + std::to_string(i)));
}

std::shared_ptr<Sheet> Workbook::sheetNamed(std::string_view name) const
{
    for (const auto& sheet : sheets_)
        if (namesEqualIgnoringCase(sheet->name(), name))
            return sheet;
    return nullptr;
}

std::optional<std::string> Workbook::rename(Sheet& sheet, std::string name)
{
    if (auto problem = sheetNameProblem(name))
        return problem;
    const auto other = sheetNamed(name);
    if (other && other.get() != &sheet)
        return "The workbook already has a sheet named \"" + other->name() + "\".";
    sheet.setName(std::move(name));
    return {};
}

} // namespace plataora::spreadsheet
