// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include "common/error.h"

#include <QFileInfo>
#include <QStandardPaths>

#ifndef PLATAORA_VERSION
#error "PLATAORA_VERSION comes from the project's version in CMakeLists.txt"
#endif
#ifndef PLATAORA_COPYRIGHT_LINE
#error "PLATAORA_COPYRIGHT_LINE comes from CMakeLists.txt"
#endif

namespace plataora::app {

namespace {

const QString kDataFolderOption = QStringLiteral("--data-folder");

bool isOption(const QString& argument)
{
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

CommandLine failure(const QString& error)
{
    CommandLine out;
    out.action = CommandLine::Action::Fail;
    out.error = error;
    return out;
}

} // namespace

ToolkitSplit splitToolkitOptions(const QStringList& arguments)
{
    // The options QApplication documents, with those that take a value apart.
    static const QStringList withValue = {
        "-platform",    "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
        "-qwindowicon", "-qwindowtitle",       "-session",       "-style",  "-stylesheet",
        "-display",     "-geometry",           "-title",         "-name"};
    static const QStringList flags = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};
    ToolkitSplit out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0) {
            out.toolkit.append(argument);
            out.ours.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            // Everything after it is the program's own, to the toolkit unseen.
            out.ours.append(arguments.mid(i));
            break;
        }
        const QString name = argument.section(QLatin1Char('='), 0, 0);
        if (flags.contains(argument) || (withValue.contains(name) && argument.contains(QLatin1Char('=')))) {
            out.toolkit.append(argument);
        } else if (withValue.contains(argument) && i + 1 < arguments.size()) {
            out.toolkit.append(argument);
            out.toolkit.append(arguments[++i]);
        } else {
            out.ours.append(argument);
        }
    }
    return out;
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    bool help = false;
    bool version = false;
    bool dataFolder = false;
    QStringList folders;
    QString unknownOption;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !isOption(argument)) {
            folders.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (argument == kDataFolderOption) {
            dataFolder = true;
        } else if (unknownOption.isEmpty()) {
            unknownOption = argument;
        }
    }

    CommandLine out;
    if (help) {
        out.action = CommandLine::Action::Help;
        return out;
    }
    if (version) {
        out.action = CommandLine::Action::Version;
        return out;
    }
    if (!unknownOption.isEmpty())
        return failure(QStringLiteral("unknown option '%1'").arg(unknownOption));
    if (folders.size() > 1)
        return failure(QStringLiteral("one folder at most, not %1").arg(folders.size()));
    if (dataFolder && !folders.isEmpty())
        return failure(QStringLiteral("either a folder or %1, not both").arg(kDataFolderOption));
    if (folders.size() == 1 && folders.front().isEmpty())
        return failure(QStringLiteral("the folder's name is empty"));
    if (dataFolder) {
        out.folder = CommandLine::Folder::DataFolder;
    } else if (!folders.isEmpty()) {
        out.folder = CommandLine::Folder::Given;
        out.givenFolder = folders.front();
    }
    return out;
}

QString usageText(const QString& programName)
{
    return QStringLiteral("Usage: %1 [FOLDER]\n"
                          "       %1 --data-folder\n"
                          "\n"
                          "Shows the teaching-load reports of the database in FOLDER (by default the\n"
                          "current folder): Ravelis.db there, or the database that Ravelis.ini there names.\n"
                          "\n"
                          "  --data-folder  work in the planner's data folder, made on first use:\n"
                          "                 %2\n"
                          "  -h, --help     show this help and exit\n"
                          "  --version      show the version and exit\n")
        .arg(programName, QDir::toNativeSeparators(defaultDataFolder()));
}

QString versionText(const QString& programName)
{
    return QStringLiteral("%1 %2\n"
                          PLATAORA_COPYRIGHT_LINE "\n"
                          "License GPLv3+: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(programName, QStringLiteral(PLATAORA_VERSION));
}

QString defaultDataFolder()
{
    // Where the desktop keeps no documents folder, Qt answers with one under
    // the home folder all the same.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir(documents).absoluteFilePath(QStringLiteral("Plataora"));
}

QDir workingFolderFor(const CommandLine& commandLine)
{
    switch (commandLine.folder) {
    case CommandLine::Folder::Current: return QDir(QDir::currentPath());
    case CommandLine::Folder::Given: {
        const QFileInfo folder(commandLine.givenFolder);
        const QString shown = QDir::toNativeSeparators(commandLine.givenFolder);
        if (!folder.exists())
            throw Error(QStringLiteral("There is no folder %1").arg(shown).toStdString());
        if (!folder.isDir())
            throw Error(QStringLiteral("%1 is not a folder").arg(shown).toStdString());
        if (!folder.isReadable() || !folder.isExecutable())
            throw Error(QStringLiteral("The folder %1 cannot be read: you have no permission to read it")
                            .arg(shown)
                            .toStdString());
        return QDir(folder.absoluteFilePath());
    }
    case CommandLine::Folder::DataFolder: {
#ifndef Q_OS_WIN
        // Without a home folder the documents folder would be taken at the root.
        if (qEnvironmentVariableIsEmpty("HOME"))
            throw Error("There is no home folder to keep the data folder in: HOME is not set. Set it, or "
                        "name the folder to work in instead of --data-folder");
#endif
        const QString path = defaultDataFolder();
        const QString shown = QDir::toNativeSeparators(path);
        const QFileInfo folder(path);
        if (folder.isSymLink() && !folder.exists())
            throw Error(QStringLiteral("The data folder %1 is a link to %2, which does not exist: make that "
                                       "folder, or remove the link")
                            .arg(shown, QDir::toNativeSeparators(folder.symLinkTarget()))
                            .toStdString());
        if (folder.exists() && !folder.isDir())
            throw Error(
                QStringLiteral("The data folder %1 is a file, not a folder").arg(shown).toStdString());
        if (!QDir().mkpath(path))
            throw Error(QStringLiteral("Cannot make the data folder %1").arg(shown).toStdString());
        return QDir(path);
    }
    }
    return QDir(QDir::currentPath());
}

} // namespace plataora::app
