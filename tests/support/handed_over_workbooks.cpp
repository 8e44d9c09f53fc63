// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/handed_over_workbooks.h"

#include "spreadsheet/hand_over/workbook_opener.h"
#include "spreadsheet/objects/builtin_application.h"

#include <string>

namespace plataora::test {

HandedOverWorkbooks::HandedOverWorkbooks()
{
    spreadsheet::registerBuiltInApplication();
    spreadsheet::setWorkbookOpener([this](const std::filesystem::path& file) { opened.push_back(file); });
}

HandedOverWorkbooks::~HandedOverWorkbooks()
{
    spreadsheet::setWorkbookOpener({});
    forget();
}

void HandedOverWorkbooks::forget()
{
    // Each workbook is written in a folder of its own.
    for (const auto& file : opened)
        std::filesystem::remove_all(file.parent_path());
    opened.clear();
}

} // namespace plataora::test
