// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/sheet_dump.h"

#include "spreadsheet/model/number_text.h"

#include <cstdio>

namespace plataora::spreadsheet {

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

namespace {

std::string resultText(const FormulaResult& v)
{
    switch (v.kind) {
    case FormulaResult::Kind::Empty: return "empty";
    case FormulaResult::Kind::Number: return formatNumber(v.number);
    case FormulaResult::Kind::Text: return quoted(v.text);
    case FormulaResult::Kind::Boolean: return v.number != 0 ? "TRUE" : "FALSE";
    case FormulaResult::Kind::Error: return v.text;
    }
    return {};
}

} // namespace

std::string dumpSheet(const Sheet& sheet)
{
    std::string out = "sheet " + quoted(sheet.name()) + "\n";
    for (const auto& [index, column] : sheet.columns()) {
        std::string line = "column " + columnName(index) + ":";
        if (column.width)
            line += " width=" + formatNumber(*column.width);
        line += column.format.describe();
        out += line + "\n";
    }
    const auto values = sheet.values();
    for (const auto& [at, cell] : sheet.cells()) {
        std::string line = cellName(at.first, at.second) + ": ";
        const auto value = values.find(at);
        std::visit(
            [&](const auto& content) {
                using T = std::decay_t<decltype(content)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    line += "blank";
                else if constexpr (std::is_same_v<T, double>)
                    line += "number " + formatNumber(content);
                else if constexpr (std::is_same_v<T, std::string>)
                    line += "text " + quoted(content);
                else if constexpr (std::is_same_v<T, bool>)
                    line += content ? "bool TRUE" : "bool FALSE";
                else
                    line += "formula " + quoted(content->text()) + " = " + resultText(value->second);
            },
            cell.content);
        line += sheet.effectiveFormat(at.first, at.second).describe();
        out += line + "\n";
    }
    return out;
}

} // namespace plataora::spreadsheet
