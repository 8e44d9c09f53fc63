// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plataora::spreadsheet {

/// A number as a person types it into a cell: blanks around it, an optional
/// sign, a full stop for decimals and an optional exponent. Nothing else reads
/// as a number, whatever the process locale.
std::optional<double> parseNumberText(std::string_view text);

/// The shortest text that reads back as the same number, with a full stop;
/// an exponent only below 0.0001 and from 1e16.
std::string formatNumber(double value);

} // namespace plataora::spreadsheet
