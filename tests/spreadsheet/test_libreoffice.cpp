// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The handed-over file opened by another program: LibreOffice converts it to
// CSV and shows the sums.

#include "excel_session.h"
#include "teaching_report.h"
#include "tests/support/files_and_programs.h"

#include <gtest/gtest.h>

namespace plataora::spreadsheet::test {
namespace {

using namespace ::plataora::test;

namespace fs = std::filesystem;

// Comma separated, double quotes, UTF-8 (76), from line 1, cells as shown
// (so number formats apply), as the CSV filter's options spell it.
constexpr const char* kCsvUtf8AsShown = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true";

TEST(LibreOfficeInterop, ShowsTheReportWithItsSums)
{
    if (std::string(PLATAORA_SOFFICE).empty())
        GTEST_SKIP() << "LibreOffice is not installed";
    ScratchFolder temp;
    ScopedEnvironment tmpdir("TMPDIR", temp.path().string());
    ScopedEnvironment home("HOME", temp.path().string());
    fs::path written;
    setWorkbookOpener([&](const fs::path& file) { written = file; });
    {
        ExcelSession excel;
        writeTeachingReport(excel, excel.addWorkbookSheet());
        put(excel.app(), "Visible", Value::boolean(true));
    }
    setWorkbookOpener({});
    ASSERT_FALSE(written.empty());

    const fs::path out = temp.path() / "csv";
    const ProgramRun run = runProgram(
        {PLATAORA_SOFFICE, "-env:UserInstallation=file://" + (temp.path() / "profile").string(), "--headless",
         "--convert-to", kCsvUtf8AsShown, "--outdir", out.string(), written.string()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string csv = readFile(out / (written.stem().string() + ".csv"));
    EXPECT_EQ(csv,
              "Nr.,Disciplina,Formația,Curs,Seminar,Laborator,Total ore\n"
              "1,Analiză matematică,AM1,28,14,0,42.00\n"
              "2,Programare,=INF2,28,0,28.5,56.50\n"
              ",+Total,,56,14,28.5,98.50\n")
        << run.output << run.errors;
}

} // namespace
} // namespace plataora::spreadsheet::test
