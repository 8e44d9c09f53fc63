// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/settings.h"

#include "settings/ini_file.h"

#include "common/error.h"

namespace plataora::settings {

std::string read(const std::filesystem::path& directory, const Key& key)
{
    const IniFile file = IniFile::load(directory, kFileName);
    if (!file.problem().empty())
        throw Error(ErrorKind::Settings, file.problem());
    return file.readString(key.section, key.name, key.defaultValue);
}

} // namespace plataora::settings
