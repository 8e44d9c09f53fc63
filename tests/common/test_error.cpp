// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The system's error: its kind and the name the failure report gives it,
// and where it was raised, named from the project's root whatever path the
// compiler was handed.

#include "common/error.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TEST(ErrorKinds, EachKindHasTheNameTheReportHasAlwaysShown)
{
    // The report names the failure's type: the names users have seen stay,
    // whichever kind the code now tells apart.
    struct Case {
        ErrorKind kind;
        const char* name;
    };
    const Case cases[] = {
        {ErrorKind::General, "Error"},
        {ErrorKind::Database, "DatabaseError"},
        {ErrorKind::TableFormat, "TableFormatError"},
        {ErrorKind::Automation, "AutomationError"},
        {ErrorKind::Settings, "Error"},
        {ErrorKind::Cancelled, "DatabaseError"},
        {ErrorKind::WorkbookNotSaved, "WorkbookNotSavedError"},
        {ErrorKind::WorkbookNotOpened, "WorkbookNotOpenedError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(errorKindName(c.kind), c.name);
        const Error error(c.kind, "x");
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_STREQ(error.typeName(), c.name);
        EXPECT_EQ(error.automationStatus(), 0);
        EXPECT_EQ(error.message(), "x");
    }
}

TEST(ErrorKinds, AnErrorOfTheProgramsOwnIsGeneralAndAnAutomationErrorCarriesItsStatus)
{
    const Error own(Message(translatable("T", "no %1"), "x"));
    EXPECT_EQ(own.kind(), ErrorKind::General);
    EXPECT_EQ(own.message(), "no x");
    EXPECT_TRUE(own.text().isSentence());

    constexpr std::int32_t typeMismatch = static_cast<std::int32_t>(0x80020005);
    const Error failed = Error::automation(typeMismatch, "Type mismatch");
    EXPECT_EQ(failed.kind(), ErrorKind::Automation);
    EXPECT_EQ(failed.automationStatus(), typeMismatch);
    EXPECT_STREQ(failed.typeName(), "AutomationError");
    EXPECT_EQ(failed.file(), "tests/common/test_error.cpp");

    // A copy, as a failure is carried from one thread to another, keeps it all.
    const Error carried = failed;
    EXPECT_EQ(carried.kind(), ErrorKind::Automation);
    EXPECT_EQ(carried.automationStatus(), typeMismatch);
    EXPECT_EQ(carried.line(), failed.line());
}

} // namespace
} // namespace plataora
