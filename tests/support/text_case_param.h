// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ostream>
#include <string>

namespace plataora {

/// One case of a text function: what it shows, the input and the expected output.
struct TextCase {
    const char* what;
    std::string input;
    std::string expected;
};

inline void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

} // namespace plataora
