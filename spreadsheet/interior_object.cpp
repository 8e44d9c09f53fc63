#include "spreadsheet/interior_object.h"

#include "spreadsheet/format_constants.h"
#include "spreadsheet/value_conversion.h"

#include <cmath>

namespace plataora::spreadsheet {

namespace {
enum : automation::DispId { kColor = 1 };
constexpr double kMaxColor = 16777215; // 0xFFFFFF
} // namespace

InteriorObject::InteriorObject(std::shared_ptr<Application> application, RangeFormatting formatting)
    : DispatchObject(std::move(application)), formatting_(std::move(formatting))
{
}

std::span<const DispatchObject::Member> InteriorObject::members() const
{
    static const Member table[] = {{"Color", kColor, Get | Put}};
    return table;
}

DispatchObject::Value InteriorObject::get(DispId id, const Arguments& arguments)
{
    if (id == kColor) {
        const auto color = formatting_.uniform(&CellFormat::fillColor, std::uint32_t{xl::noFillColor});
        return color ? Value::r8(*color) : Value::null();
    }
    return DispatchObject::get(id, arguments);
}

void InteriorObject::put(DispId id, const Value& value)
{
    if (id == kColor) {
        const double color = std::nearbyint(toNumber(value));
        if (!(color >= 0 && color <= kMaxColor))
            throw InvokeFailure{automation::status::exception, "Unable to set the Color property."};
        CellFormat patch;
        patch.fillColor = static_cast<std::uint32_t>(color);
        formatting_.apply(patch);
        return;
    }
    DispatchObject::put(id, value);
}

} // namespace plataora::spreadsheet
