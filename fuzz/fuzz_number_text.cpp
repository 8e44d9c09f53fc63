// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A value typed into a cell reads as a number only in the plain form a person
// types; every number read is finite, and a number written as text reads back
// as exactly the same number.

#include "fuzz/fuzz_check.h"
#include "spreadsheet/model/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

using plataora::spreadsheet::formatNumber;
using plataora::spreadsheet::parseNumberText;

namespace {

void checkRoundTrip(double value)
{
    if (!std::isfinite(value))
        return;
    const std::string text = formatNumber(value);
    FUZZ_CHECK(text.find(',') == std::string::npos);
    const auto back = parseNumberText(text);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == value);
    FUZZ_CHECK(formatNumber(*back) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto number = parseNumberText(text)) {
        FUZZ_CHECK(std::isfinite(*number));
        // Only digits, one full stop, signs, an exponent mark and blanks make a number.
        FUZZ_CHECK(text.find_first_not_of("0123456789.+-eE \t") == std::string_view::npos);
        checkRoundTrip(*number);
    }
    // The same bytes as a double, so that every bit pattern is written and read.
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkRoundTrip(raw);
    }
    return 0;
}
