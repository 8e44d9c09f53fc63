// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/excel_constants.h"

#include <string_view>

namespace plataora::spreadsheet {

/// Names as the sheet dump writes them; empty where the value is not one the
/// property takes.
std::string_view horizontalAlignmentName(int value);
std::string_view verticalAlignmentName(int value);
std::string_view lineStyleName(int value);

} // namespace plataora::spreadsheet
