// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/objects/dispatch_object.h"

#include <span>

namespace plataora::spreadsheet {

class Sheet;
class Workbook;

/// One worksheet of a workbook of the built-in application.
class WorksheetObject final : public MemberTable<WorksheetObject> {
public:
    WorksheetObject(std::shared_ptr<Application> application, std::shared_ptr<Workbook> workbook,
                    std::shared_ptr<Sheet> sheet);

    const std::shared_ptr<Sheet>& sheet() const { return sheet_; }
    std::span<const Row> rows() const;

private:
    Value name(const Arguments&);
    void setName(const Value& value);
    Value range(const Arguments& arguments);
    Value columns(const Arguments& arguments);

    std::shared_ptr<Workbook> workbook_;
    std::shared_ptr<Sheet> sheet_;
};

} // namespace plataora::spreadsheet
