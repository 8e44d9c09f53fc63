// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace plataora::spreadsheet {

/// A file name, without extension, that both Windows and Unix accept, made
/// from a sheet name: forbidden characters become "_", device names get one in front.
std::string safeFileName(std::string_view name);

} // namespace plataora::spreadsheet
