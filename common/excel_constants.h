// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Excel's numbers for what the export sets: alignments, border edges, line
// styles, colours, number formats, column widths. The export speaks them to
// whichever spreadsheet application it reaches; the built-in spreadsheet takes
// and answers them as Excel does. Each is Excel's own value (its xl... name in
// the comment where the name here differs).

#include <cstdint>

namespace plataora::xl {

// HorizontalAlignment and VerticalAlignment.
inline constexpr std::int32_t general = 1; // xlGeneral
inline constexpr std::int32_t left = -4131; // xlLeft
inline constexpr std::int32_t center = -4108; // xlCenter
inline constexpr std::int32_t right = -4152; // xlRight
inline constexpr std::int32_t fill = 5; // xlFill
inline constexpr std::int32_t justify = -4130; // xlJustify
inline constexpr std::int32_t centerAcrossSelection = 7; // xlCenterAcrossSelection
inline constexpr std::int32_t distributed = -4117; // xlDistributed
inline constexpr std::int32_t top = -4160; // xlTop
inline constexpr std::int32_t bottom = -4107; // xlBottom

// Borders(edge).
inline constexpr std::int32_t edgeLeft = 7; // xlEdgeLeft
inline constexpr std::int32_t edgeTop = 8; // xlEdgeTop
inline constexpr std::int32_t edgeBottom = 9; // xlEdgeBottom
inline constexpr std::int32_t edgeRight = 10; // xlEdgeRight

// Border.LineStyle.
inline constexpr std::int32_t continuous = 1; // xlContinuous
inline constexpr std::int32_t dash = -4115; // xlDash
inline constexpr std::int32_t dot = -4118; // xlDot
inline constexpr std::int32_t doubleLine = -4119; // xlDouble
inline constexpr std::int32_t dashDot = 4; // xlDashDot
inline constexpr std::int32_t dashDotDot = 5; // xlDashDotDot
inline constexpr std::int32_t lineStyleNone = -4142; // xlLineStyleNone

/// Colours are numbers 0xBBGGRR (red in the low byte); white is the largest.
inline constexpr std::uint32_t white = 0xFFFFFF;
/// What Interior.Color reads where nothing is filled.
inline constexpr std::uint32_t noFillColor = white;

/// The number format of a cell nobody formatted.
inline constexpr const char* generalFormat = "General";

/// The width of a column nobody sized, in characters of the standard font.
inline constexpr double defaultColumnWidth = 8.43;

} // namespace plataora::xl
