// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/sheet.h"

#include <string>

namespace plataora::spreadsheet {

/// A sheet as canonical text, to compare whole sheets in tests:
///   sheet "Name"
///   column D: width=12 halign=left
///   A1: text "Total" bold border-bottom=continuous
///   G2: formula "=SUM(G1:G1)" = 5 numfmt="#0.00"
/// Columns in order, then cells in reading order; each cell shows its shown
/// formatting, its column's included, as the properties that differ from the defaults.
std::string dumpSheet(const Sheet& sheet);

/// A text in double quotes with \ " and control characters escaped.
std::string quoted(std::string_view text);

} // namespace plataora::spreadsheet
