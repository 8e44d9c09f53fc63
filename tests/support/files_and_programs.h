// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Folders, environment variables and child programs for tests; workbooks read back.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace plataora::test {

/// A new empty folder, removed with all it holds at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Sets an environment variable for the scope, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

struct ProgramRun {
    int exitCode = -1;
    std::string output; // standard output
    std::string errors; // standard error, or why the program did not start
};

/// Runs a program with arguments (no shell), standard output and error captured.
ProgramRun runProgram(const std::vector<std::string>& argv);

std::string readFile(const std::filesystem::path& file);

/// A handed-over workbook as the file reader (openpyxl, tests/spreadsheet/read_xlsx.py)
/// words it; fails the test where the reader fails.
std::string readBack(const std::filesystem::path& file);

} // namespace plataora::test
