// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The fuzzers' seeds as tables for the readers' tests: written by pxlib's
// writing API and Python's dbf module, not by the reader under test.

#include "tables/table.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace plataora::tables::test {

/// One table of the fuzzers' seeds: a byte choosing the columns, the table
/// file's length (four bytes, little-endian), the table file, its memo file.
struct Seed {
    std::string bytes;
    std::size_t tableSize = 0;

    TableBytes view() const
    {
        TableBytes b;
        b.table = std::string_view(bytes).substr(5, tableSize);
        if (5 + tableSize < bytes.size())
            b.memo = std::string_view(bytes).substr(5 + tableSize);
        return b;
    }
};

inline Seed seed(const std::string& kind, const std::string& name)
{
    std::ifstream in(std::string(PLATAORA_FUZZ_CORPUS) + "/" + kind + "/" + name, std::ios::binary);
    Seed s;
    s.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (s.bytes.size() < 5)
        throw std::runtime_error("no seed " + kind + "/" + name);
    for (int i = 0; i < 4; ++i)
        s.tableSize |= std::size_t{static_cast<unsigned char>(s.bytes[1 + i])} << (8 * i);
    return s;
}

} // namespace plataora::tables::test
