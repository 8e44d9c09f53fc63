#include "spreadsheet/font_object.h"

#include "spreadsheet/value_conversion.h"

namespace plataora::spreadsheet {

namespace {
enum : automation::DispId { kBold = 1 };
} // namespace

FontObject::FontObject(std::shared_ptr<Application> application, RangeFormatting formatting)
    : DispatchObject(std::move(application)), formatting_(std::move(formatting))
{
}

std::span<const DispatchObject::Member> FontObject::members() const
{
    static const Member table[] = {{"Bold", kBold, Get | Put}};
    return table;
}

DispatchObject::Value FontObject::get(DispId id, const Arguments& arguments)
{
    if (id == kBold) {
        const auto bold = formatting_.uniform(&CellFormat::bold, false);
        return bold ? Value::boolean(*bold) : Value::null();
    }
    return DispatchObject::get(id, arguments);
}

void FontObject::put(DispId id, const Value& value)
{
    if (id == kBold) {
        CellFormat patch;
        patch.bold = toBoolean(value);
        formatting_.apply(patch);
        return;
    }
    DispatchObject::put(id, value);
}

} // namespace plataora::spreadsheet
