// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/objects/dispatch_object.h"

#include <span>

namespace plataora::spreadsheet {

/// The automation face of the built-in application ("Excel.Application").
class ApplicationObject final : public MemberTable<ApplicationObject> {
public:
    explicit ApplicationObject(std::shared_ptr<Application> application);
    std::span<const Row> rows() const;

private:
    Value sheetsInNewWorkbook(const Arguments&);
    void setSheetsInNewWorkbook(const Value& value);
    Value workbooks(const Arguments& arguments);
    Value columns(const Arguments& arguments);
    Value visible(const Arguments&);
    void setVisible(const Value& value);
    Value unionOf(const Arguments& arguments);
};

} // namespace plataora::spreadsheet
