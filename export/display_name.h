// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace plataora {

/// "Surname Given names" as shown: the text before the first space upper-cased
/// character for character (utf8ToUpper: ß stays ß, the length stays); with no
/// space or a leading one, unchanged.
std::string FormatDisplayName(std::string_view name);

} // namespace plataora
