// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The spreadsheet application that answers to "Excel.Application" where the
// system has none (every system but Windows with Excel installed). The export
// reaches it only through the automation layer; the functions below are for
// setting it up and for tests that look at what it holds.

#include "automation/automation_types.h"
#include "spreadsheet/hand_over/workbook_opener.h"
#include "spreadsheet/model/application.h"
#include "spreadsheet/model/sheet_dump.h"

#include <cstddef>
#include <memory>

namespace plataora::spreadsheet {

/// Registers the built-in application under "Excel.Application" (a new object per createObject).
void registerBuiltInApplication();

/// The state behind any object the built-in application handed out; null for other objects.
std::shared_ptr<Application> builtInApplicationOf(automation::Dispatch* object);

/// The sheet behind a Worksheet object of the built-in application; null for other objects.
std::shared_ptr<Sheet> builtInSheetOf(automation::Dispatch* worksheet);

/// How many automation objects of the built-in application are alive, to tell leaks.
std::size_t liveBuiltInObjects();

} // namespace plataora::spreadsheet
