// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/excel_constants.h"

#include <array>
#include <cstdint>

namespace plataora {

/// One column of the exported sheet: heading, width, alignment, number format.
struct ColumnFormat {
    char letter;
    const char* heading;
    float width;
    std::int32_t horizontalAlignment;
    const char* numberFormat; // nullptr: left as the spreadsheet has it
};

inline constexpr std::int32_t kAlignCenter = xl::center;
inline constexpr std::int32_t kAlignLeft = xl::left;
inline constexpr std::int32_t kAlignRight = xl::right;
inline constexpr std::int32_t kEdgeBottom = xl::edgeBottom;
inline constexpr std::int32_t kLineContinuous = xl::continuous;
inline constexpr std::uint32_t kHeadingColor = 13564885; // light green, BGR CEFBD5
inline constexpr std::uint32_t kTotalsRowColor = 16777160; // light cyan, BGR FFFFC8
inline constexpr const char* kHoursFormat = "#0.00";

inline constexpr std::array<ColumnFormat, 7> kColumnLayout = {{
    {'A', "Depart.", 10, kAlignCenter, nullptr},
    {'B', "Nr. Post", 5, kAlignCenter, nullptr},
    {'C', "Den. Post", 8, kAlignCenter, nullptr},
    {'D', "NUME Prenume", 30, kAlignLeft, nullptr},
    {'E', "Grad did.", 8, kAlignCenter, nullptr},
    {'F', "Norma did.", 10, kAlignRight, kHoursFormat},
    {'G', "Ore conv.", 10, kAlignRight, kHoursFormat},
}};

} // namespace plataora
