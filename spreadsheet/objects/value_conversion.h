// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "automation/automation_types.h"

#include <cstdint>
#include <string>

namespace plataora::spreadsheet {

// Argument conversions as VariantChangeType makes them: any numeric type, a
// truth value or a text that reads as a number serves where a number is
// wanted; what cannot convert fails with status::typeMismatch (an
// automation Error), a number too large for the type with status::overflow.

double toNumber(const automation::Value& value);
/// Rounded half to even, as the conversion to VT_I4 rounds.
std::int32_t toInt32(const automation::Value& value);
bool toBoolean(const automation::Value& value);
std::string toText(const automation::Value& value);

} // namespace plataora::spreadsheet
