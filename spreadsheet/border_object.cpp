#include "spreadsheet/border_object.h"

#include "spreadsheet/format_constants.h"
#include "spreadsheet/value_conversion.h"

namespace plataora::spreadsheet {

namespace status = automation::status;

namespace {
enum : automation::DispId { kLineStyle = 1 };

/// The cells that carry an edge of the range: its bottom edge is the bottom of
/// its last row's cells, and so on.
RangeFormatting edgeCells(const RangeFormatting& whole, int edge)
{
    CellRange range = whole.range();
    switch (edge) {
    case xl::edgeLeft: range.lastColumn = range.firstColumn; break;
    case xl::edgeRight: range.firstColumn = range.lastColumn; break;
    case xl::edgeTop: range.lastRow = range.firstRow; range.wholeColumns = false; break;
    default: range.firstRow = range.lastRow; range.wholeColumns = false; break;
    }
    return RangeFormatting(whole.sheet(), range);
}

} // namespace

BorderObject::BorderObject(std::shared_ptr<Application> application, RangeFormatting formatting, int edge)
    : DispatchObject(std::move(application)), formatting_(edgeCells(formatting, edge)), edge_(edge)
{
}

int BorderObject::edgeFor(const Value& index)
{
    const int edge = toInt32(index);
    if (edge < xl::edgeLeft || edge > xl::edgeRight)
        throw InvokeFailure{status::exception, "The built-in spreadsheet draws only the outer edges "
                                               "of a range (7 to 10), not " + std::to_string(edge) + "."};
    return edge;
}

std::optional<int> CellFormat::*BorderObject::edgeMember() const
{
    switch (edge_) {
    case xl::edgeLeft: return &CellFormat::borderLeft;
    case xl::edgeTop: return &CellFormat::borderTop;
    case xl::edgeRight: return &CellFormat::borderRight;
    default: return &CellFormat::borderBottom;
    }
}

std::span<const DispatchObject::Member> BorderObject::members() const
{
    static const Member table[] = {{"LineStyle", kLineStyle, Get | Put}};
    return table;
}

DispatchObject::Value BorderObject::get(DispId id, const Arguments& arguments)
{
    if (id == kLineStyle) {
        const auto style = formatting_.uniform(edgeMember(), xl::lineStyleNone);
        return style ? Value::i4(*style) : Value::null();
    }
    return DispatchObject::get(id, arguments);
}

void BorderObject::put(DispId id, const Value& value)
{
    if (id == kLineStyle) {
        const int style = toInt32(value);
        if (lineStyleName(style).empty())
            throw InvokeFailure{status::exception, "Unable to set the LineStyle property."};
        CellFormat patch;
        patch.*edgeMember() = style;
        formatting_.apply(patch);
        return;
    }
    DispatchObject::put(id, value);
}

} // namespace plataora::spreadsheet
