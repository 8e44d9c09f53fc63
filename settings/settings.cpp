#include "settings/settings.h"

#include "settings/ini_file.h"

namespace plataora::settings {

std::string read(const std::filesystem::path& directory, const Key& key)
{
    return IniFile::load(directory, kFileName).readString(key.section, key.name, key.defaultValue);
}

std::string describe(const Key& key)
{
    return std::string(kFileName) + " ([" + std::string(key.section) + "] " + std::string(key.name) + ")";
}

} // namespace plataora::settings
