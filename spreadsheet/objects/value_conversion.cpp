// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/value_conversion.h"

#include "common/error.h"
#include "spreadsheet/model/number_text.h"

#include <cmath>
#include <limits>

namespace plataora::spreadsheet {

using automation::Value;
using automation::VarType;
namespace status = automation::status;

namespace {

[[noreturn]] void mismatch(const Value& value, const char* wanted)
{
    throw Error::automation(status::typeMismatch,
                            std::string(automation::varTypeName(value.type())) + " is not " + wanted + ".");
}

bool equalsWord(const std::string& text, std::string_view word)
{
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    if (t.size() != word.size())
        return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if ((t[i] | 0x20) != word[i])
            return false;
    return true;
}

} // namespace

double toNumber(const Value& value)
{
    switch (value.type()) {
    case VarType::Empty: return 0;
    case VarType::I4: return value.asI4();
    case VarType::UI4: return value.asUI4();
    case VarType::R4: return value.asR4();
    case VarType::R8: return value.asR8();
    case VarType::Bool: return value.asBool() ? -1 : 0; // VARIANT_TRUE
    case VarType::BStr:
        if (const auto n = parseNumberText(value.asText()))
            return *n;
        mismatch(value, "a number");
    default: mismatch(value, "a number");
    }
}

std::int32_t toInt32(const Value& value)
{
    if (value.type() == VarType::I4)
        return value.asI4();
    const double rounded = std::nearbyint(toNumber(value));
    if (!(rounded >= std::numeric_limits<std::int32_t>::min()
          && rounded <= std::numeric_limits<std::int32_t>::max()))
        throw Error::automation(status::overflow, "The number is out of range.");
    return static_cast<std::int32_t>(rounded);
}

bool toBoolean(const Value& value)
{
    if (value.type() == VarType::Bool)
        return value.asBool();
    if (value.type() == VarType::BStr) {
        if (equalsWord(value.asText(), "true"))
            return true;
        if (equalsWord(value.asText(), "false"))
            return false;
        if (const auto n = parseNumberText(value.asText()))
            return *n != 0;
        mismatch(value, "a truth value");
    }
    return toNumber(value) != 0;
}

std::string toText(const Value& value)
{
    switch (value.type()) {
    case VarType::Empty: return {};
    case VarType::BStr: return value.asText();
    case VarType::I4: return std::to_string(value.asI4());
    case VarType::UI4: return std::to_string(value.asUI4());
    case VarType::R4: return formatNumber(value.asR4());
    case VarType::R8: return formatNumber(value.asR8());
    case VarType::Bool: return value.asBool() ? "True" : "False";
    default: mismatch(value, "a text");
    }
}

} // namespace plataora::spreadsheet
