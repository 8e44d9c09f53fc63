// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives the main window offscreen once and prints what one command cost:
//
//   plataora-bench-window WORKDIR refresh   time from the click on "Actualizeaza Raportarea"
//                                           to both grids filled and painted
//   plataora-bench-window WORKDIR refresh-again  a refresh first (not timed), then the time of a
//                                           second one, nothing changed in between: over a folder
//                                           of tables, what a refresh of unchanged tables costs
//   plataora-bench-window WORKDIR export    a refresh first (not timed), then the time from the
//                                           click on "Exporta in EXCEL" to the workbook written
//   ... WORKDIR export --no-progress        the same without the progress window and without the
//                                           engine's calls that let it show (what it costs)
//
//   plataora-bench-window --queries DIR     writes the program's query texts, one statement
//                                           per file, for the engines' own shells and the floor
//   plataora-bench-window --tables paradox|dbase FOLDER
//                                           the folder's tables alone, without the window: the
//                                           time to copy them into the in-memory database, then
//                                           the time to find them unchanged (one reading and
//                                           digest of every file); prints "tables copy_s=C
//                                           check_s=K loads=1 peak_kb=P held_kb=H"
//
// One command per process, so that the peak memory printed is that command's.
// Prints "<command> seconds=S rows1=N rows2=M records=R peak_kb=K base_kb=B held_kb=H file_bytes=F";
// base_kb is the peak before the timed click, held_kb the memory still resident
// once the command is done. Exits 1 where the command reported an error or wrote
// no workbook.

#include "app/command_progress.h"
#include "data/dataset.h"
#include "db/default_database.h"
#include "db/tables_folder.h"
#include "db/path_from_qt.h"
#include "data/report_queries.h"
#include "tools/window_driver.h"

#include <QApplication>
#include <QDir>
#include <QSqlDriver>
#include <QTableView>


#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// The text exactly as the dataset sends it, ended for a shell.
bool writeQuery(const QString& folder, const char* name, const QStringList& lines)
{
    plataora::data::Dataset query(QString::fromLatin1(name));
    query.setLines(lines);
    std::ofstream out(plataora::db::pathFromQt(folder) / (std::string(name) + ".sql"), std::ios::binary);
    out << query.text().toStdString() << ";\n";
    return static_cast<bool>(out);
}

/// A line of the process's status, in kB: VmHWM, the peak resident memory so
/// far (ru_maxrss), or VmRSS, what is resident now.
long statusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ':';
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

long peakKilobytes() { return statusKilobytes("VmHWM"); }

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--queries")) {
        namespace q = plataora::data;
        const bool ok = writeQuery(args[2], "unallocated", q::unallocatedHoursQueryLines())
            && writeQuery(args[2], "summary", q::payByTheHourQueryLines())
            && writeQuery(args[2], "norms", q::normsByNameQueryLines());
        return ok ? 0 : 1;
    }
    if (args.size() == 4 && args[1] == QLatin1String("--tables")
        && (args[2] == QLatin1String("paradox") || args[2] == QLatin1String("dbase"))) {
        using Clock = std::chrono::steady_clock;
        plataora::db::TablesFolder tables(args[2] == QLatin1String("paradox")
                                                ? plataora::tables::TableFormat::Paradox
                                                : plataora::tables::TableFormat::DBase,
                                            args[3], QStringLiteral("plataora-bench-tables"));
        try {
            const Clock::time_point start = Clock::now();
            tables.connection();
            const Clock::time_point copied = Clock::now();
            tables.connection();
            const Clock::time_point checked = Clock::now();
            std::printf("tables copy_s=%.4f check_s=%.4f loads=%d peak_kb=%ld held_kb=%ld\n",
                        std::chrono::duration<double>(copied - start).count(),
                        std::chrono::duration<double>(checked - copied).count(), tables.loads(),
                        peakKilobytes(), statusKilobytes("VmRSS"));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "plataora-bench-window: %s\n", e.what());
            return 1;
        }
        return tables.loads() == 1 ? 0 : 1;
    }
    const bool quiet = args.size() == 4 && args[3] == QLatin1String("--no-progress");
    const QString command = args.size() >= 3 ? args[2] : QString();
    if ((args.size() != 3 && !quiet)
        || (command != QLatin1String("refresh") && command != QLatin1String("refresh-again")
            && command != QLatin1String("export"))) {
        std::fprintf(stderr,
                     "usage: plataora-bench-window WORKDIR refresh|refresh-again|export [--no-progress]\n");
        return 2;
    }
    const bool exporting = command == QLatin1String("export");
    plataora::tools::WindowDriver window(QDir(args[1]), "plataora-bench-window");
    TForm1& form = window.form();
    bool failed = false;

    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    long base = 0;
    if (exporting) {
        window.refresh();
        QApplication::processEvents();
        if (quiet) {
            form.commandProgress().setUi(nullptr);
            form.database().setCancelChecks(false);
        }
        base = peakKilobytes();
        start = Clock::now();
        window.exportSummary();
    } else {
        if (command == QLatin1String("refresh-again")) {
            window.refresh();
            form.DBGrid1->viewport()->repaint();
            form.DBGrid2->viewport()->repaint();
            QApplication::processEvents();
        }
        base = peakKilobytes();
        start = Clock::now();
        window.refresh();
        // Filled means drawn: the grids paint the rows they show.
        form.DBGrid1->viewport()->repaint();
        form.DBGrid2->viewport()->repaint();
    }
    QApplication::processEvents();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long peak = peakKilobytes();
    const long held = statusKilobytes("VmRSS");

    std::uintmax_t bytes = 0;
    if (exporting) {
        const std::filesystem::path& written = window.written();
        std::error_code error;
        bytes = written.empty() ? 0 : std::filesystem::file_size(written, error);
        if (written.empty() || error || bytes == 0) {
            std::fprintf(stderr, "plataora-bench-window: no workbook was written\n");
            failed = true;
        }
        if (!written.empty())
            std::filesystem::remove_all(written.parent_path(), error);
    }
    std::printf("%s seconds=%.4f rows1=%d rows2=%d records=%d peak_kb=%ld base_kb=%ld held_kb=%ld "
                "file_bytes=%ju\n",
                qPrintable(command), seconds, form.Query1->rowCount(), form.Query2->rowCount(),
                form.Query2->rowCount(), peak, base, held, bytes);
    return failed || window.reported() ? 1 : 0;
}
