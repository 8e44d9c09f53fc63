// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/language.h"
#include "common/message.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

namespace plataora::app {

/// What the program's arguments ask for: plataora [FOLDER], plataora --data-folder,
/// --help or --version; --export FILE [--force] beside a folder or --data-folder;
/// --language en|ro beside any of them.
struct CommandLine {
    enum class Action { Run, Help, Version, Fail };
    enum class Folder { Current, Given, DataFolder };

    Action action = Action::Run;
    Folder folder = Folder::Current;
    QString givenFolder; // as typed, when folder is Given
    Message error; // why the arguments were refused, when action is Fail
    std::optional<Language> language; // as --language chose it
    /// The workbook to write, as typed, where --export asks for one instead of the window.
    std::optional<QString> exportFile;
    bool force = false; // --force: the workbook may replace a file of that name
};

/// The arguments split between the window toolkit's own options (-platform,
/// -style, -reverse... before any "--") and the program's, each list with the
/// program's name first. After "--" everything is the program's.
struct ToolkitSplit {
    QStringList toolkit;
    QStringList ours;
};
ToolkitSplit splitToolkitOptions(const QStringList& arguments);

/// Reads the arguments, the program's own name first. --help and --version win
/// wherever they stand before "--", so that they answer even beside options
/// the window toolkit would take.
CommandLine parseCommandLine(const QStringList& arguments);

/// The --help text, in the current language.
QString usageText(const QString& programName);
/// The --version text, in the current language.
QString versionText(const QString& programName);
/// What the program answers a refused command line with, in the current language.
QString refusalText(const QString& programName, const Message& reason);

/// Why the window cannot open here, when it plainly cannot: on a Unix desktop
/// (not macOS), no display is named (neither DISPLAY nor WAYLAND_DISPLAY is
/// set), and neither QT_QPA_PLATFORM nor the toolkit's -platform or -display
/// option chooses another way to show it. `toolkit` is the toolkit's share of
/// the arguments, as splitToolkitOptions gives it.
std::optional<Message> missingDisplay(const QStringList& toolkit);

/// Refuses a folder whose name, as the system gives its bytes, is no UTF-8
/// text: the name Qt decodes from it names another folder, or none. Nothing
/// where the name reads back to the same bytes.
std::optional<Message> unreadableFolderName(const QByteArray& nativeName);

/// The planner's data folder: a folder of its own under the desktop's documents folder.
QString defaultDataFolder();

/// The working folder the command line names, as an absolute path: the data folder
/// is made when it is missing. Throws plataora::Error where there is no such folder
/// and it cannot be made.
QDir workingFolderFor(const CommandLine& commandLine);

} // namespace plataora::app
