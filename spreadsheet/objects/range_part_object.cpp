// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/range_part_object.h"

#include "common/error.h"
#include "spreadsheet/model/format_constants.h"
#include "spreadsheet/objects/value_conversion.h"

#include <cmath>

namespace plataora::spreadsheet {

namespace {
constexpr double kMaxColor = xl::white;
} // namespace

RangePartObject::RangePartObject(std::shared_ptr<Application> application, RangeFormatting formatting,
                                 Part part)
    : MemberTable(std::move(application)), formatting_(std::move(formatting)), part_(part)
{ }

std::span<const RangePartObject::Row> RangePartObject::rows() const
{
    static const Row font[] = {
        {"Bold", Kind::property, &RangePartObject::bold, &RangePartObject::setBold},
    };
    static const Row interior[] = {
        {"Color", Kind::property, &RangePartObject::color, &RangePartObject::setColor},
    };
    return part_ == Part::font ? std::span<const Row>(font) : std::span<const Row>(interior);
}

DispatchObject::Value RangePartObject::bold(const Arguments&)
{
    const auto bold = formatting_.uniform(&CellFormat::bold, false);
    return bold ? Value::boolean(*bold) : Value::null();
}

void RangePartObject::setBold(const Value& value)
{
    CellFormat patch;
    patch.bold = toBoolean(value);
    formatting_.apply(patch);
}

DispatchObject::Value RangePartObject::color(const Arguments&)
{
    const auto color = formatting_.uniform(&CellFormat::fillColor, std::uint32_t{xl::noFillColor});
    return color ? Value::r8(*color) : Value::null();
}

void RangePartObject::setColor(const Value& value)
{
    const double color = std::nearbyint(toNumber(value));
    if (!(color >= 0 && color <= kMaxColor))
        throw Error::automation(automation::status::exception, "Unable to set the Color property.");
    CellFormat patch;
    patch.fillColor = static_cast<std::uint32_t>(color);
    formatting_.apply(patch);
}

} // namespace plataora::spreadsheet
