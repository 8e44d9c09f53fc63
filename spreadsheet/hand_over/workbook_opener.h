// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/error.h"

#include <filesystem>
#include <functional>

namespace plataora::spreadsheet {

/// Opens a saved workbook for the user; where it cannot, it throws an Error
/// whose message is the reason.
using WorkbookOpener = std::function<void(const std::filesystem::path& file)>;

/// Replaces the way the hand-over opens the workbook; an empty opener restores
/// the desktop's own program.
void setWorkbookOpener(WorkbookOpener opener);
/// Opens the workbook with the opener set, else with the desktop's program;
/// where it cannot, an Error whose message is the reason. The desktop's
/// reasons that are the program's own are sentences, translated where they
/// are shown.
void openWorkbook(const std::filesystem::path& file);

} // namespace plataora::spreadsheet
