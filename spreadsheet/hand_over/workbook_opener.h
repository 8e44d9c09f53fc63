// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace plataora::spreadsheet {

/// Opens a saved workbook for the user; false, with the reason in `error`, where it cannot.
using WorkbookOpener = std::function<bool(const std::filesystem::path& file, std::string& error)>;

/// Replaces the way the hand-over opens the workbook; an empty opener restores
/// the desktop's own program.
void setWorkbookOpener(WorkbookOpener opener);
/// The opener set, else the desktop's program.
WorkbookOpener currentWorkbookOpener();

} // namespace plataora::spreadsheet
