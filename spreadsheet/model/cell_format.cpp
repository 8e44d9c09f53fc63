// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/cell_format.h"

#include "spreadsheet/model/format_constants.h"

#include <cstdio>

namespace plataora::spreadsheet {

void CellFormat::overlay(const CellFormat& over)
{
    forEachProperty([&](auto member) {
        if (over.*member)
            this->*member = over.*member;
    });
}

void CellFormat::clearPropertiesOf(const CellFormat& patch)
{
    forEachProperty([&](auto member) {
        if (patch.*member)
            (this->*member).reset();
    });
}

bool CellFormat::empty() const
{
    bool any = false;
    forEachProperty([&](auto member) { any = any || (this->*member).has_value(); });
    return !any;
}

namespace {

std::string named(std::string_view name, int value)
{
    return name.empty() ? std::to_string(value) : std::string(name);
}

} // namespace

std::string CellFormat::describe() const
{
    std::string out;
    if (quotePrefix.value_or(false))
        out += " quote-prefix";
    if (horizontalAlignment && *horizontalAlignment != xl::general)
        out += " halign=" + named(horizontalAlignmentName(*horizontalAlignment), *horizontalAlignment);
    if (verticalAlignment && *verticalAlignment != xl::bottom)
        out += " valign=" + named(verticalAlignmentName(*verticalAlignment), *verticalAlignment);
    if (wrapText.value_or(false))
        out += " wrap";
    if (bold.value_or(false))
        out += " bold";
    const std::pair<const char*, const std::optional<int>*> borders[] = {
        {"left", &borderLeft}, {"top", &borderTop}, {"bottom", &borderBottom}, {"right", &borderRight}};
    for (const auto& [edge, style] : borders)
        if (*style && **style != xl::lineStyleNone)
            out += std::string(" border-") + edge + "=" + named(lineStyleName(**style), **style);
    if (fillColor) {
        // Shown as people write colours, red first, whereas the value is blue first.
        char rgb[8];
        std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", *fillColor & 0xFF, (*fillColor >> 8) & 0xFF,
                      (*fillColor >> 16) & 0xFF);
        out += std::string(" fill=") + rgb;
    }
    if (numberFormat && *numberFormat != xl::generalFormat)
        out += " numfmt=\"" + *numberFormat + "\"";
    return out;
}

} // namespace plataora::spreadsheet
