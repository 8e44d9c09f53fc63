#pragma once

#include <string_view>

namespace plataora::spreadsheet {

/// The spreadsheet's numbers for alignments, border edges and line styles.
namespace xl {
constexpr int general = 1;
constexpr int left = -4131;
constexpr int center = -4108;
constexpr int right = -4152;
constexpr int fill = 5;
constexpr int justify = -4130;
constexpr int centerAcrossSelection = 7;
constexpr int distributed = -4117;
constexpr int top = -4160;
constexpr int bottom = -4107;

constexpr int edgeLeft = 7;
constexpr int edgeTop = 8;
constexpr int edgeBottom = 9;
constexpr int edgeRight = 10;

constexpr int continuous = 1;
constexpr int dash = -4115;
constexpr int dot = -4118;
constexpr int doubleLine = -4119;
constexpr int dashDot = 4;
constexpr int dashDotDot = 5;
constexpr int lineStyleNone = -4142;

constexpr double defaultColumnWidth = 8.43;
constexpr unsigned noFillColor = 16777215; // what Interior.Color reads where nothing is filled
} // namespace xl

/// Names as the sheet dump writes them; empty where the value is not one the
/// property takes.
std::string_view horizontalAlignmentName(int value);
std::string_view verticalAlignmentName(int value);
std::string_view lineStyleName(int value);

} // namespace plataora::spreadsheet
