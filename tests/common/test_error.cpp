// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The system's error: where it was raised, named from the project's root
// whatever path the compiler was handed.

#include "common/error.h"

#include <gtest/gtest.h>

#include <string>

namespace plataora {
namespace {

TEST(ErrorSource, NamesTheFileFromTheProjectRoot)
{
    struct Case {
        const char* given;
        const char* named;
    };
    const Case cases[] = {
        {"data/dataset.cpp", "data/dataset.cpp"},
        // A compiler cache that rewrites paths relative to the build folder.
        {"../data/dataset.cpp", "data/dataset.cpp"},
        {"./../tests/data/test_reports.cpp", "tests/data/test_reports.cpp"},
        // A compiler that ignores the mapping of the source root.
        {"/home/builder/plataora/db/statement_runner.cpp", "db/statement_runner.cpp"},
        {"C:\\src\\plataora\\tables\\dbase_table.cpp", "tables/dbase_table.cpp"},
        // Outside the project: the file's name alone.
        {"/usr/include/c++/12/bits/basic_string.h", "basic_string.h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(projectRelativePath(c.given), c.named) << c.given;
}

TEST(ErrorSource, AnErrorNamesThisFile)
{
    const Error error("x");
    EXPECT_EQ(error.file(), "tests/common/test_error.cpp");
    EXPECT_GT(error.line(), 0u);
}

} // namespace
} // namespace plataora
