// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/hand_over/file_name.h"

#include "common/text_case.h"

#include <array>

namespace plataora::spreadsheet {

std::string safeFileName(std::string_view name)
{
    std::string out;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*': out += '_'; break;
        default: out += u < 0x20 || u == 0x7F ? '_' : c;
        }
    }
    if (out.empty())
        return "Sheet";
    // Windows takes these names for devices, whatever extension follows.
    const std::string stem = asciiUpper(out.substr(0, out.find('.')));
    static const std::array<std::string_view, 22> devices = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    for (std::string_view device : devices)
        if (stem == device)
            return "_" + out;
    return out;
}

} // namespace plataora::spreadsheet
