// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/batch_export.h"

#include "app/export_bridge.h"
#include "app/language.h"
#include "app/message_boxes.h"
#include "app/reports.h"
#include "app/window_layout.h"
#include "automation/automation.h"
#include "common/error.h"
#include "data/dataset.h"
#include "app/command_progress.h"
#include "db/database.h"
#include "db/path_from_qt.h"
#include "export/export_run.h"
#include "spreadsheet/hand_over/hand_over.h"
#include "spreadsheet/objects/builtin_application.h"

#include <QFileInfo>

#include <cstdio>
#include <exception>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#define PLATAORA_ISATTY _isatty
#define PLATAORA_FILENO _fileno
#else
#include <unistd.h>
#define PLATAORA_ISATTY ::isatty
#define PLATAORA_FILENO ::fileno
#endif

namespace plataora::app {

void writeText(std::FILE* stream, const QString& text)
{
#ifdef Q_OS_WIN
    // A console reads the bytes written to it in its own code page, which is
    // not the local 8-bit one (OEM 852 against ANSI 1250 on a Romanian
    // Windows), and neither has ș and ț: it is given the text itself.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        const std::wstring wide = text.toStdWString();
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
#endif
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

namespace {

void tell(const QString& line) { writeText(stderr, line + QLatin1Char('\n')); }

QString caption(const window_layout::Control& control)
{
    return QString::fromUtf8(control.caption.data(), static_cast<qsizetype>(control.caption.size()));
}

/// The progress window's place on a terminal: one line, shown once a command
/// has run for about a second (the window's own rule), rubbed out when it
/// ends. A log file gets none of it, only the summary.
class TerminalProgress : public ProgressUi {
public:
    explicit TerminalProgress(QString programName)
        : programName_(std::move(programName)), terminal_(PLATAORA_ISATTY(PLATAORA_FILENO(stderr)) != 0)
    { }
    void setCommand(const QString& caption) { caption_ = caption; }
    void show(std::function<void()>) override
    {
        if (!terminal_)
            return;
        shown_ = translated(translatable("BatchExport", "%1: %2, under way..."), argument(programName_),
                            argument(caption_));
        writeText(stderr, QLatin1Char('\r') + shown_);
    }
    void finished() override
    {
        if (shown_.isEmpty())
            return;
        // Spaces rather than an escape sequence, which not every console reads.
        writeText(stderr, QLatin1Char('\r') + QString(shown_.size(), QLatin1Char(' ')) + QLatin1Char('\r'));
        shown_.clear();
    }

private:
    QString programName_;
    bool terminal_;
    QString caption_;
    QString shown_;
};

/// The window's export box, on standard error; remembers that it was shown.
class TerminalExportUi : public ExportUi {
public:
    explicit TerminalExportUi(QString programName) : programName_(std::move(programName)) { }
    void setBusyCursor(bool) override { }
    void showReport(const Message& report) override
    {
        failed = true;
        tell(programName_ + QStringLiteral(": ") + translated(report));
    }
    bool failed = false;

private:
    QString programName_;
};

} // namespace

std::optional<Message> refusedExportFile(const QString& file, bool replace)
{
    const QFileInfo info(file);
    const QString shown = QDir::toNativeSeparators(file);
    if (info.isDir())
        return Message(translatable("BatchExport", "%1 is a folder: name the workbook file to write in it"),
                       argument(shown));
    if (!info.dir().exists())
        return Message(translatable("BatchExport", "There is no folder %1 to write the workbook in"),
                       argument(QDir::toNativeSeparators(info.absolutePath())));
    if ((info.exists() || info.isSymLink()) && !replace)
        return Message(translatable("BatchExport", "%1 exists already: add %2 to replace it"), argument(shown),
                       argument(QStringLiteral("--force")));
    return std::nullopt;
}

int exportToFile(const QDir& workingFolder, const QString& file, bool replace, const QString& programName)
{
    const QString shownFile = QDir::toNativeSeparators(file);
    const auto fail = [&](const QString& text) {
        tell(programName + QStringLiteral(": ") + text);
        return 1;
    };
    // Told before the database is read, which may take long.
    if (const QFileInfo folder(QFileInfo(file).absolutePath()); !folder.isWritable())
        return fail(translated(translatable("BatchExport",
                                            "The workbook cannot be written in the folder %1: you have no "
                                            "permission to write there"),
                               argument(QDir::toNativeSeparators(folder.filePath()))));

    // The built-in spreadsheet even where Windows has Excel: only it can
    // save to the file named, and nothing is to open on a server at night.
    spreadsheet::registerBuiltInApplication();
    automation::preferRegisteredClasses(true);
    spreadsheet::setSaveDestination(spreadsheet::SaveDestination{db::pathFromQt(file), replace});

    CommandProgress commandProgress;
    TerminalProgress progress(programName);
    commandProgress.setUi(&progress);
    db::DatabaseWorker database;
    data::Dataset unallocated(QStringLiteral("Query1"));
    data::Dataset summary(QStringLiteral("Query2"));
    data::Dataset norms(QStringLiteral("qNorma"));
    prepareReports(unallocated, summary);

    TerminalExportUi ui(programName);
    std::optional<ExportState> run;
    try {
        // As the window does: each command reads what Ravelis.ini names when it starts.
        {
            progress.setCommand(caption(window_layout::BitBtn1));
            Command command(commandProgress, database, databaseSourceFor(workingFolder));
            refreshReports(command, unallocated, summary);
        }
        {
            progress.setCommand(caption(window_layout::BitBtn2));
            Command command(commandProgress, database, databaseSourceFor(workingFolder));
            exportSummary(command, run, summary, norms, workingFolder, ui);
        }
    } catch (const Error& e) {
        // As the window's error box words it.
        return fail(errorBoxText(translated(e.text())));
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    run.reset();
    if (ui.failed)
        return 1;

    // What was written, for the log of a scheduled run.
    const int records = summary.recordCount();
    DatasetExportSource source(summary);
    const std::int64_t persons = records == 0 ? 0 : sheetRowsFor(source) - 1 - records;
    double hours = 0;
    const int hoursField = summary.fieldIndex(QStringLiteral("oreconv"));
    for (int row = 0; row < records; ++row)
        hours += data::Dataset::floatOf(summary.valueAt(row, hoursField), QStringLiteral("oreconv"));
    const int unallocatedRows = unallocated.recordCount();
    tell(translated(translatable("BatchExport",
                                 "%1: %2 written: %3 records, %4 persons, %5 hours in total, %6 unallocated "
                                 "catalogue rows"),
                    argument(programName), argument(shownFile), records, persons, formatHours(hours),
                    unallocatedRows));
    if (unallocatedRows > 0)
        tell(translated(translatable("BatchExport",
                                     "%1: warning: %2 rows of the catalogue are allocated to no one (the report "
                                     "\"%3\"): their hours are in no one's total"),
                        argument(programName), unallocatedRows, argument(caption(window_layout::Label1))));
    return 0;
}

} // namespace plataora::app
