// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plataora::spreadsheet {

/// What is wrong with a text as a sheet name, on its own (uniqueness in the
/// workbook is the workbook's to check); nothing where it is a valid name.
std::optional<std::string> sheetNameProblem(std::string_view name);

} // namespace plataora::spreadsheet
