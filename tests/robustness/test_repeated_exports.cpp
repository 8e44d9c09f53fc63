// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Many exports in one process: each run lets go of the previous run's
// spreadsheet objects, so memory stays flat. Run under LeakSanitizer (the
// sanitizer build), a leak fails the whole executable at exit.

#include "spreadsheet/objects/builtin_application.h"
#include "tests/robustness/window_under_test.h"

#include <cstdio>
#include <fstream>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::WindowUnderTest;

namespace {

/// Resident memory of this process, in KiB.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

TEST(RepeatedExports, TwoHundredExportsLeaveNothingBehind)
{
    WindowUnderTest w(Engine::SQLite);
    w.refresh();
    ASSERT_TRUE(w.boxes.shown.isEmpty());

    constexpr int kWarmUp = 20;
    constexpr int kExports = 200;
    std::size_t liveAfterWarmUp = 0;
    long rssAfterWarmUp = 0;
    for (int i = 1; i <= kExports; ++i) {
        w.exportSummary();
        w.workbooks.forget();
        if (i == kWarmUp) {
            liveAfterWarmUp = spreadsheet::liveBuiltInObjects();
            rssAfterWarmUp = residentKiB();
        }
    }
    ASSERT_TRUE(w.boxes.shown.isEmpty()) << w.boxes.shown.join('\n').toStdString();
    const std::size_t live = spreadsheet::liveBuiltInObjects();
    const long rss = residentKiB();
    std::printf(
        "after %d exports: %zu live spreadsheet objects (%zu after %d), RSS %ld KiB (%ld KiB after %d)\n",
        kExports, live, liveAfterWarmUp, kWarmUp, rss, rssAfterWarmUp, kWarmUp);
    // The export state holds the last run's objects until the next run or the window goes.
    EXPECT_EQ(live, liveAfterWarmUp);
    EXPECT_GT(live, 0u);
#if !defined(__SANITIZE_ADDRESS__)
    // Without the sanitizer's quarantine of freed memory, 180 more runs may
    // not grow the process by more than a few pages per run.
    EXPECT_LT(rss - rssAfterWarmUp, 8 * 1024) << "KiB grown over " << kExports - kWarmUp << " exports";
#endif
    w.form.reset();
    EXPECT_EQ(spreadsheet::liveBuiltInObjects(), 0u);
}

} // namespace
