// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/border_object.h"

#include "common/error.h"
#include "spreadsheet/model/format_constants.h"
#include "spreadsheet/objects/value_conversion.h"

namespace plataora::spreadsheet {

namespace status = automation::status;

namespace {
/// The cells that carry an edge of the range: its bottom edge is the bottom of
/// its last row's cells, and so on; in each of its areas, as Excel borders each.
CellRange edgeOf(CellRange range, int edge)
{
    switch (edge) {
    case xl::edgeLeft: range.lastColumn = range.firstColumn; break;
    case xl::edgeRight: range.firstColumn = range.lastColumn; break;
    case xl::edgeTop:
        range.lastRow = range.firstRow;
        range.wholeColumns = false;
        break;
    default:
        range.firstRow = range.lastRow;
        range.wholeColumns = false;
        break;
    }
    return range;
}

RangeFormatting edgeCells(const RangeFormatting& whole, int edge)
{
    std::vector<CellRange> edges;
    for (const CellRange& area : whole.areas())
        edges.push_back(edgeOf(area, edge));
    return RangeFormatting(whole.sheet(), std::move(edges));
}

} // namespace

BorderObject::BorderObject(std::shared_ptr<Application> application, RangeFormatting formatting, int edge)
    : MemberTable(std::move(application)), formatting_(edgeCells(formatting, edge)), edge_(edge)
{ }

int BorderObject::edgeFor(const Value& index)
{
    const int edge = toInt32(index);
    if (edge < xl::edgeLeft || edge > xl::edgeRight)
        throw Error::automation(status::exception,
                                "The built-in spreadsheet draws only the outer edges "
                                "of a range (7 to 10), not "
                                    + std::to_string(edge) + ".");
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

std::span<const BorderObject::Row> BorderObject::rows() const
{
    static const Row table[] = {
        {"LineStyle", Kind::property, &BorderObject::lineStyle, &BorderObject::setLineStyle},
    };
    return table;
}

DispatchObject::Value BorderObject::lineStyle(const Arguments&)
{
    const auto style = formatting_.uniform(edgeMember(), xl::lineStyleNone);
    return style ? Value::i4(*style) : Value::null();
}

void BorderObject::setLineStyle(const Value& value)
{
    const int style = toInt32(value);
    if (lineStyleName(style).empty())
        throw Error::automation(status::exception, "Unable to set the LineStyle property.");
    CellFormat patch;
    patch.*edgeMember() = style;
    formatting_.apply(patch);
}

} // namespace plataora::spreadsheet
