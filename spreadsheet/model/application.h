// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/workbook.h"

#include <memory>
#include <vector>

namespace plataora::spreadsheet {

/// The state of one built-in application: its settings and open workbooks.
class Application {
public:
    int sheetsInNewWorkbook() const { return sheetsInNewWorkbook_; }
    void setSheetsInNewWorkbook(int count) { sheetsInNewWorkbook_ = count; }

    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    const std::vector<std::shared_ptr<Workbook>>& workbooks() const { return workbooks_; }
    /// A new workbook, named Book1, Book2 ... as they are added, which becomes the active one.
    std::shared_ptr<Workbook> addWorkbook();
    /// The workbook added last; null before the first.
    std::shared_ptr<Workbook> activeWorkbook() const;
    /// The active workbook's first sheet, where Application-level ranges go.
    std::shared_ptr<Sheet> activeSheet() const;

private:
    int sheetsInNewWorkbook_ = 1;
    bool visible_ = false;
    int booksAdded_ = 0;
    std::vector<std::shared_ptr<Workbook>> workbooks_;
};

} // namespace plataora::spreadsheet
