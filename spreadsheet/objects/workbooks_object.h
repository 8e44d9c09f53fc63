// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/objects/dispatch_object.h"

#include <span>

namespace plataora::spreadsheet {

/// The Workbooks collection of the built-in application.
class WorkbooksObject final : public MemberTable<WorkbooksObject> {
public:
    explicit WorkbooksObject(std::shared_ptr<Application> application);

    /// The workbook at a 1-based index or with a name; status::exception where none is.
    static Value item(const std::shared_ptr<Application>& application, const Value& index);

    std::span<const Row> rows() const;

private:
    Value add(const Arguments&);
    Value itemOf(const Arguments& arguments);
    Value count(const Arguments&);
};

} // namespace plataora::spreadsheet
