// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/message.h"

#include <filesystem>
#include <functional>
#include <string>

namespace plataora::spreadsheet {

/// Opens a saved workbook for the user; false, with the reason in `error`, where it cannot.
using WorkbookOpener = std::function<bool(const std::filesystem::path& file, std::string& error)>;

/// Replaces the way the hand-over opens the workbook; an empty opener restores
/// the desktop's own program.
void setWorkbookOpener(WorkbookOpener opener);
/// Opens the workbook with the opener set, else with the desktop's program;
/// false, with the reason in `error`, where it cannot. The desktop's reasons
/// that are the program's own are sentences, translated where they are shown.
bool openWorkbook(const std::filesystem::path& file, Message& error);

} // namespace plataora::spreadsheet
