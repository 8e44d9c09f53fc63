// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// plataora --export FILE: the window's refresh and export, without the window,
// for scheduled runs and scripts. Needs a core application object, not a display.

#include "common/message.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <optional>

namespace plataora::app {

/// Writes text for the terminal to `stream`: UTF-8 on Linux; on Windows the
/// text itself to a console, and the local 8-bit encoding to a file or pipe.
void writeText(std::FILE* stream, const QString& text);

/// Why the command line's workbook file cannot be written, where that is plain
/// before any database work: it is a folder, its folder is missing, or it
/// exists and may not be replaced. Nothing where it may be tried.
std::optional<Message> refusedExportFile(const QString& file, bool replace);

/// Refreshes the reports of the database in `workingFolder` and writes the
/// summary's workbook, as the window's export makes it, to `file` (absolute).
/// Tells on standard error a progress line on a terminal, then what was
/// written, or why nothing was. Returns the exit status: 0 written, 1 the
/// database or the export failed.
int exportToFile(const QDir& workingFolder, const QString& file, bool replace, const QString& programName);

} // namespace plataora::app
