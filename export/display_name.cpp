// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/display_name.h"

#include "common/text_case.h"

namespace plataora {

std::string FormatDisplayName(std::string_view name)
{
    const std::size_t space = name.find(' ');
    // A leading space means there is no surname to single out, so the name stays as typed.
    if (space == std::string_view::npos || space == 0)
        return std::string(name);
    const std::string surname = utf8ToUpper(name.substr(0, space));
    std::string shown;
    shown.reserve(name.size() + 8);
    shown += surname;
    shown += ' ';
    shown += name.substr(space + 1);
    return shown;
}

} // namespace plataora
