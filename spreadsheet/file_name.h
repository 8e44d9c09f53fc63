#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plataora::spreadsheet {

/// A file name, without extension, that both Windows and Unix accept, made
/// from a sheet name: forbidden characters become "_", device names get one in front.
std::string safeFileName(std::string_view name);

std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

} // namespace plataora::spreadsheet
