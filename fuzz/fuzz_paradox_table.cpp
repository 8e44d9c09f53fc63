// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Paradox tables (pxlib) through the program's reader; see table_fuzz.h.
#include "fuzz/table_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return plataora::fuzz::fuzzTable(plataora::tables::TableFormat::Paradox, data, size);
}
