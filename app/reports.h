// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the window's refresh and export do, without the window: the window's
// buttons and the command line's export both come here, so that they read the
// same database the same way and write the same workbook.

#include "data/dataset.h"
#include "db/database.h"
#include "export/export_interfaces.h"
#include "export/export_state.h"

#include <QDir>

#include <optional>

namespace plataora::app {

/// The database the working folder names: its Ravelis.ini's connection and
/// code page. Throws an Error of kind Database where the folder holds neither that file
/// nor Ravelis.db.
db::DatabaseSetting connectionSettingFor(const QDir& workingFolder);

/// The report queries on the database: the unallocated hours (Query1), the
/// summary (Query2) and the norms (qNorma).
void prepareReports(db::Database& database, data::Dataset& unallocated, data::Dataset& summary,
                    data::Dataset& norms);

/// The refresh: the database that is there now, then both reports reopened.
/// Runs inside the caller's command.
void refreshReports(db::Database& database, data::Dataset& unallocated, data::Dataset& summary);

/// The export of the summary (Query2) with the norms (qNorma) into a new
/// workbook, the acronym read from the working folder's settings. `run` takes
/// the new run's state in place of the last one's. Runs inside the caller's command.
void exportSummary(std::optional<ExportState>& run, data::Dataset& summary, data::Dataset& norms,
                   const QDir& workingFolder, ExportUi& ui);

} // namespace plataora::app
