// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the window's refresh and export do, without the window: the window's
// buttons and the command line's export both come here, so that they read the
// same database the same way and write the same workbook.

#include "app/command_progress.h"
#include "data/dataset.h"
#include "db/connection.h"
#include "export/export_interfaces.h"
#include "export/export_state.h"

#include <QDir>

#include <optional>

namespace plataora::app {

/// The database the working folder names: its Ravelis.ini's connection and
/// code page. Throws an Error of kind Database where the folder holds neither that file
/// nor Ravelis.db.
db::DatabaseSetting connectionSettingFor(const QDir& workingFolder);

/// The report queries: the unallocated hours (Query1) and the summary
/// (Query2); the norms (qNorma) get theirs at the export.
void prepareReports(data::Dataset& unallocated, data::Dataset& summary);

/// The refresh: the database that is there now, then both reports reopened,
/// each waited for in the command.
void refreshReports(Command& command, data::Dataset& unallocated, data::Dataset& summary);

/// The export of the summary (Query2) with the norms (qNorma) into a new
/// workbook, the acronym read from the working folder's settings. `run` takes
/// the new run's state in place of the last one's. The norms are read, and
/// waited for, in the command.
void exportSummary(Command& command, std::optional<ExportState>& run, data::Dataset& summary,
                   data::Dataset& norms, const QDir& workingFolder, ExportUi& ui);

} // namespace plataora::app
