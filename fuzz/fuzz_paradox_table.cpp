// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Paradox tables (pxlib) through the program's reader; see legacy_table_fuzz.h.
#include "fuzz/legacy_table_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return plataora::fuzz::fuzzLegacyTable(plataora::legacy::TableFormat::Paradox, data, size);
}
