// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace plataora::test {

/// The English message of the error the action raises, which must be of the
/// kind expected; "(no error)" where it raises none.
inline std::string errorOf(const std::function<void()>& action, ErrorKind expected = ErrorKind::Database)
{
    try {
        action();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), expected) << e.typeName();
        return e.message();
    }
    return "(no error)";
}

} // namespace plataora::test
