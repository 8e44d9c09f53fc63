// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/objects/dispatch_object.h"

#include <span>

namespace plataora::spreadsheet {

class Workbook;

/// One workbook of the built-in application.
class WorkbookObject final : public MemberTable<WorkbookObject> {
public:
    WorkbookObject(std::shared_ptr<Application> application, std::shared_ptr<Workbook> workbook);
    std::span<const Row> rows() const;

private:
    Value sheets(const Arguments& arguments);
    Value name(const Arguments&);

    std::shared_ptr<Workbook> workbook_;
};

} // namespace plataora::spreadsheet
