// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>

namespace plataora::spreadsheet {

class Application;

/// Gives the active workbook to the user: saves it as an .xlsx in a new
/// private folder under the temporary folder, named after its first sheet,
/// and opens it with the current workbook opener. Fails with an
/// ModelError of kind workbookNotSaved (naming the folder) or
/// workbookNotOpened (naming the file, which is kept). Returns the
/// file, or nothing where no workbook is open.
std::filesystem::path handOver(const Application& application);

} // namespace plataora::spreadsheet
