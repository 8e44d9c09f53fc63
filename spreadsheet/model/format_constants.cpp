// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/format_constants.h"

namespace plataora::spreadsheet {

// Maps numeric alignment and line style values to fixed names, one switch for each property. The
// same constant can serve two properties, as center does, so a value must go to the function of
// its own property: left has a name horizontally but gives an empty view vertically. The views
// point at string literals and stay valid for the whole run.
std::string_view horizontalAlignmentName(int value)
{
    switch (value) {
    case xl::general: return "general";
    case xl::left: return "left";
    case xl::center: return "center";
    case xl::right: return "right";
    case xl::fill: return "fill";
    case xl::justify: return "justify";
    case xl::centerAcrossSelection: return "centerAcrossSelection";
    case xl::distributed: return "distributed";
    }
    return {};
}

std::string_view verticalAlignmentName(int value)
{
    switch (value) {
    case xl::top: return "top";
    case xl::center: return "center";
    case xl::bottom: return "bottom";
    case xl::justify: return "justify";
    case xl::distributed: return "distributed";
    }
    return {};
}

// Here "none" is a real name for a line style value, distinct from the empty view that marks a
// value outside the switch.
std::string_view lineStyleName(int value)
{
    switch (value) {
    case xl::continuous: return "continuous";
    case xl::dash: return "dash";
    case xl::dot: return "dot";
    case xl::doubleLine: return "double";
    case xl::dashDot: return "dashDot";
    case xl::dashDotDot: return "dashDotDot";
    case xl::lineStyleNone: return "none";
    }
    return {};
}

} // namespace plataora::spreadsheet
