// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/engines.h"

#include <cstdlib>
#include <string_view>

namespace plataora::test {

bool postgresAvailable()
{
    const char* flag = std::getenv("PLATAORA_TEST_PG");
    return flag != nullptr && *flag != '\0' && std::string_view(flag) != "0";
}

} // namespace plataora::test
