// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>

namespace plataora::spreadsheet {

class Application;

/// Gives the active workbook to the user: saves it as an .xlsx in a new
/// private folder under the temporary folder, named after its first sheet,
/// and opens it with the current workbook opener. Fails with an Error of
/// kind WorkbookNotSaved (naming the folder) or WorkbookNotOpened (naming
/// the file, which is kept). Returns the file, or nothing where no workbook
/// is open.
std::filesystem::path handOver(const Application& application);

/// A file the user named for the workbook, in place of the temporary folder
/// and the opener: the export run from the command line.
struct SaveDestination {
    std::filesystem::path file;
    /// Whether a file already there under that name may be replaced.
    bool replace = false;
};

/// Makes every hand-over from now on save its workbook as `destination`
/// (whole or not at all, under a temporary name in its folder until then)
/// and open nothing; where it cannot, it fails with an Error of kind
/// WorkbookNotSaved naming the file. Nothing restores the temporary folder
/// and the opener.
void setSaveDestination(std::optional<SaveDestination> destination);

} // namespace plataora::spreadsheet
