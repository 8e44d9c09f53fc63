// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/application.h"

namespace plataora::spreadsheet {

std::shared_ptr<Workbook> Application::addWorkbook()
{
    auto book = std::make_shared<Workbook>("Book" + std::to_string(++booksAdded_), sheetsInNewWorkbook_);
    workbooks_.push_back(book);
    return book;
}

std::shared_ptr<Workbook> Application::activeWorkbook() const
{
    return workbooks_.empty() ? nullptr : workbooks_.back();
}

std::shared_ptr<Sheet> Application::activeSheet() const
{
    const auto book = activeWorkbook();
    return book && !book->sheets().empty() ? book->sheets().front() : nullptr;
}

} // namespace plataora::spreadsheet
