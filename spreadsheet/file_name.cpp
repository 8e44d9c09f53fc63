#include "spreadsheet/file_name.h"

#include <array>

namespace plataora::spreadsheet {

std::string safeFileName(std::string_view name)
{
    std::string out;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '<': case '>': case ':': case '"': case '/': case '\\': case '|': case '?': case '*':
            out += '_';
            break;
        default: out += u < 0x20 || u == 0x7F ? '_' : c;
        }
    }
    if (out.empty())
        return "Sheet";
    // Windows takes these names for devices, whatever extension follows.
    std::string stem = out.substr(0, out.find('.'));
    for (char& c : stem)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    static const std::array<std::string_view, 22> devices = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    for (std::string_view device : devices)
        if (stem == device)
            return "_" + out;
    return out;
}

std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

} // namespace plataora::spreadsheet
