// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/sheet_name.h"

#include "common/spreadsheet_limits.h"
#include "common/text_case.h"
#include "common/text_encoding.h"

namespace plataora::spreadsheet {

std::optional<std::string> sheetNameProblem(std::string_view name)
{
    const auto characters = decodeUtf8(name);
    if (!characters)
        return "A sheet name must be valid UTF-8 text.";
    if (characters->empty())
        return "A sheet name cannot be empty.";
    if (characters->size() > kMaxSheetNameLength)
        return "A sheet name can have at most " + std::to_string(kMaxSheetNameLength) + " characters.";
    for (char32_t c : *characters) {
        switch (c) {
        case ':':
        case '\\':
        case '/':
        case '?':
        case '*':
        case '[':
        case ']': return "A sheet name cannot contain any of : \\ / ? * [ ]";
        default: break;
        }
        // The name is written into the workbook's XML, which has no way to carry
        // these: a file with one in a sheet name is one no reader opens.
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
            return "A sheet name cannot contain control characters.";
    }
    if (characters->front() == '\'' || characters->back() == '\'')
        return "A sheet name cannot begin or end with an apostrophe.";
    if (namesEqualIgnoringCase(name, "History"))
        return "\"History\" is a reserved sheet name.";
    return std::nullopt;
}

} // namespace plataora::spreadsheet
