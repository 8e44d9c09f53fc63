// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/range_formatting.h"
#include "spreadsheet/objects/dispatch_object.h"

#include <span>

namespace plataora::spreadsheet {

/// One edge of a range's borders (Borders(xlEdgeBottom)).
class BorderObject final : public MemberTable<BorderObject> {
public:
    BorderObject(std::shared_ptr<Application> application, RangeFormatting formatting, int edge);

    /// The edge an index names (7 left, 8 top, 9 bottom, 10 right); status::exception for others.
    static int edgeFor(const Value& index);

    std::span<const Row> rows() const;

private:
    Value lineStyle(const Arguments&);
    void setLineStyle(const Value& value);
    std::optional<int> CellFormat::*edgeMember() const;

    RangeFormatting formatting_;
    int edge_;
};

} // namespace plataora::spreadsheet
