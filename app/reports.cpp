// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/reports.h"

#include "app/export_bridge.h"
#include "app/language.h"
#include "common/error.h"
#include "data/report_queries.h"
#include "db/path_from_qt.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

#include <QFileInfo>

namespace plataora::app {

db::DatabaseSetting connectionSettingFor(const QDir& workingFolder)
{
    const std::filesystem::path folder = db::pathFromQt(workingFolder.absolutePath());
    // A folder with neither file is most often the wrong folder, or a new data
    // folder not yet filled: say where the program looked and what belongs there.
    if (!IniFile::load(folder, settings::kFileName).exists()
        && !QFileInfo::exists(workingFolder.filePath(QLatin1String(db::kDefaultDatabaseFile))))
        throw Error(ErrorKind::Database,
                    Message(translatable("Window",
                                         "There is no teaching-load database in %1: neither %2 nor %3 is "
                                         "there. Put the database there as %2, or a %3 whose section [%4] "
                                         "names the database in its %5 key"),
                            argument(QDir::toNativeSeparators(workingFolder.absolutePath())),
                            db::kDefaultDatabaseFile, settings::kFileName, settings::kConnection.section,
                            settings::kConnection.name));
    return {QString::fromStdString(settings::read(folder, settings::kConnection)),
            QString::fromStdString(settings::read(folder, settings::kCodePage))};
}

void prepareReports(data::Dataset& unallocated, data::Dataset& summary)
{
    unallocated.setLines(data::unallocatedHoursQueryLines());
    summary.setLines(data::payByTheHourQueryLines());
}

void refreshReports(Command& command, data::Dataset& unallocated, data::Dataset& summary)
{
    // Always the database that is there now; the export goes on reading the
    // one the last refresh showed.
    command.reopenIfReplacedAndWait();
    // The second report's query runs on a connection of its own while the
    // first is read; if the first fails, the second is stopped and its grid
    // keeps its rows.
    const Command::Ahead summaryAhead = command.startAhead(summary);
    unallocated.close();
    command.openAndWait(unallocated);
    summary.close();
    command.openAndWait(summary);
}

void exportSummary(Command& command, std::optional<ExportState>& run, data::Dataset& summary,
                   data::Dataset& norms, const QDir& workingFolder, ExportUi& ui)
{
    DatasetExportSource source(summary);
    // Let go of every object of the previous run, not only the four the new
    // run replaces: a range or column still held keeps that run's application
    // alive, hidden, until the program ends.
    run.emplace(std::make_unique<GroupedNormLookup>(norms, [&command](data::Dataset& query) {
        command.openAndWait(query);
    }));
    run->run(source, db::pathFromQt(workingFolder.absolutePath()), ui);
}

} // namespace plataora::app
