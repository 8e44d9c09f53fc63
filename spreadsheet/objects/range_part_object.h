// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/range_formatting.h"
#include "spreadsheet/objects/dispatch_object.h"

#include <span>

namespace plataora::spreadsheet {

/// A part of a range's formatting that the range hands out as an object of its
/// own: its Font (Bold) or its Interior (Color). Which part decides the members.
class RangePartObject final : public MemberTable<RangePartObject> {
public:
    enum class Part { font, interior };

    RangePartObject(std::shared_ptr<Application> application, RangeFormatting formatting, Part part);
    std::span<const Row> rows() const;

private:
    Value bold(const Arguments&);
    void setBold(const Value& value);
    Value color(const Arguments&);
    void setColor(const Value& value);

    RangeFormatting formatting_;
    Part part_;
};

} // namespace plataora::spreadsheet
