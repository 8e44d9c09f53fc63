// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window driver the benchmark and the snapshot tool measure and draw with:
// it must drive the real window, record the workbook instead of opening it, and
// tell when the window reported anything, or their figures and pictures lie.

#include "tests/support/files_and_programs.h"
#include "tests/support/scratch_database.h"
#include "tools/window_driver.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::ScratchDatabase;

namespace {

TEST(WindowDriver, RefreshesAndExportsRecordingTheWorkbookInsteadOfOpeningIt)
{
    ScratchDatabase scratch(Engine::SQLite);
    test::insertReferenceFixture(scratch);
    tools::WindowDriver window(QDir(scratch.workingDirectory()), "window-driver-test");

    window.refresh();
    EXPECT_EQ(window.form().Query1->rowCount(), 1);
    EXPECT_GT(window.form().Query2->rowCount(), 1);
    EXPECT_TRUE(window.written().empty());

    window.exportSummary();
    EXPECT_FALSE(window.reported());
    ASSERT_FALSE(window.written().empty());
    EXPECT_EQ(window.written().extension(), ".xlsx");
    EXPECT_NE(test::readBack(window.written()).find("POPESCU Ion"), std::string::npos);
    std::filesystem::remove_all(window.written().parent_path());
}

TEST(WindowDriver, TellsThatTheWindowReportedSomething)
{
    ScratchDatabase scratch(Engine::SQLite);
    test::insertReferenceFixture(scratch);
    tools::WindowDriver window(QDir(scratch.workingDirectory()), "window-driver-test");

    // Before a refresh the summary is closed, which the window reports.
    window.exportSummary();
    EXPECT_TRUE(window.reported());
    EXPECT_TRUE(window.written().empty());
}

} // namespace
