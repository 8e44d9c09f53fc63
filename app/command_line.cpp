// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include "common/error.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <unistd.h>
#endif

#ifndef PLATAORA_VERSION
#error "PLATAORA_VERSION comes from the project's version in CMakeLists.txt"
#endif
#ifndef PLATAORA_COPYRIGHT_LINE
#error "PLATAORA_COPYRIGHT_LINE comes from CMakeLists.txt"
#endif

namespace plataora::app {

namespace {

const QString kDataFolderOption = QStringLiteral("--data-folder");
const QString kLanguageOption = QStringLiteral("--language");
const QString kExportOption = QStringLiteral("--export");
const QString kForceOption = QStringLiteral("--force");

bool isOption(const QString& argument)
{
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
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
    std::optional<QString> languageName;
    bool languageMissing = false;
    std::optional<QString> exportFile;
    bool exportMissing = false;
    bool force = false;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !isOption(argument)) {
            folders.append(argument);
        } else if (argument == kLanguageOption) {
            if (i + 1 < arguments.size())
                languageName = arguments[++i];
            else
                languageMissing = true;
        } else if (argument.startsWith(kLanguageOption + QLatin1Char('='))) {
            languageName = argument.mid(kLanguageOption.size() + 1);
        } else if (argument == kExportOption) {
            if (i + 1 < arguments.size())
                exportFile = arguments[++i];
            else
                exportMissing = true;
        } else if (argument.startsWith(kExportOption + QLatin1Char('='))) {
            exportFile = argument.mid(kExportOption.size() + 1);
        } else if (argument == kForceOption) {
            force = true;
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
    // The language is taken first, so that whatever follows is said in it.
    std::optional<Message> languageRefused;
    if (languageName) {
        out.language = languageNamed(*languageName);
        if (!out.language)
            languageRefused = Message(
                translatable("CommandLine", "unknown language '%1': the program speaks en (English) and ro (Romanian)"),
                argument(*languageName));
    } else if (languageMissing) {
        languageRefused = Message(translatable("CommandLine", "%1 needs a language: en or ro"),
                                  argument(kLanguageOption));
    }
    if (help) {
        out.action = CommandLine::Action::Help;
        return out;
    }
    if (version) {
        out.action = CommandLine::Action::Version;
        return out;
    }
    const auto refuse = [&out](Message error) {
        out.action = CommandLine::Action::Fail;
        out.error = std::move(error);
        return out;
    };
    if (languageRefused)
        return refuse(*languageRefused);
    if (!unknownOption.isEmpty())
        return refuse(Message(translatable("CommandLine", "unknown option '%1'"), argument(unknownOption)));
    if (folders.size() > 1)
        return refuse(Message(translatable("CommandLine", "one folder at most, not %1"), folders.size()));
    if (exportMissing)
        return refuse(Message(translatable("CommandLine", "%1 needs the name of the workbook file to write"),
                              argument(kExportOption)));
    if (exportFile && exportFile->isEmpty())
        return refuse(Message(translatable("CommandLine", "the workbook file's name is empty")));
    if (force && !exportFile)
        return refuse(Message(translatable("CommandLine", "%1 goes only with %2"), argument(kForceOption),
                              argument(kExportOption)));
    if (dataFolder && !folders.isEmpty())
        return refuse(Message(translatable("CommandLine", "either a folder or %1, not both"),
                              argument(kDataFolderOption)));
    if (folders.size() == 1 && folders.front().isEmpty())
        return refuse(Message(translatable("CommandLine", "the folder's name is empty")));
    out.exportFile = exportFile;
    out.force = force;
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
    return translated(translatable("CommandLine",
                                   "Usage: %1 [FOLDER]\n"
                                   "       %1 --data-folder\n"
                                   "       %1 --export FILE.xlsx [--force] [FOLDER | --data-folder]\n"
                                   "\n"
                                   "Shows the teaching-load reports of the database in FOLDER (by default the\n"
                                   "current folder): Ravelis.db there, or the database that Ravelis.ini there names.\n"
                                   "\n"
                                   "  --data-folder      work in the planner's data folder, made on first use:\n"
                                   "                     %2\n"
                                   "  --export FILE      without the window: refresh the reports and write the\n"
                                   "                     summary's workbook, as the window's export makes it, to\n"
                                   "                     FILE; needs no display. Exit status: 0 written, 1 the\n"
                                   "                     database or the export failed, 2 a wrong command line\n"
                                   "  --force            with --export: replace FILE if it exists\n"
                                   "  --language en|ro   speak English or Romanian (by default the system's\n"
                                   "                     language; LANGUAGE=en or LANGUAGE=ro chooses it too)\n"
                                   "  -h, --help         show this help and exit\n"
                                   "  --version          show the version and exit\n"),
                      argument(programName), argument(QDir::toNativeSeparators(defaultDataFolder())));
}

QString versionText(const QString& programName)
{
    // The version line and the copyright line are the same in every language.
    return QStringLiteral("%1 %2\n" PLATAORA_COPYRIGHT_LINE "\n").arg(programName, QStringLiteral(PLATAORA_VERSION))
        + translated(translatable("CommandLine",
                                  "License GPLv3+: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                                  "This is free software: you are free to change and redistribute it.\n"
                                  "There is NO WARRANTY, to the extent permitted by law.\n"));
}

QString refusalText(const QString& programName, const Message& reason)
{
    return translated(translatable("CommandLine", "%1: %2\nTry '%1 --help' for more information.\n"),
                      argument(programName), reason);
}

std::optional<Message> missingDisplay(const QStringList& toolkit)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a display the toolkit stops the program with an abort and its
    // own advice to reinstall, which helps no one; the toolkit's other ways
    // of showing a window (offscreen, vnc...) are chosen by name.
    const bool chosenOtherwise = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || std::any_of(toolkit.begin(), toolkit.end(), [](const QString& option) {
               const QString name = option.section(QLatin1Char('='), 0, 0);
               return name == QLatin1String("-platform") || name == QLatin1String("-display");
           });
    if (chosenOtherwise || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::nullopt;
    return Message(translatable("CommandLine",
                                "The window needs a display, and there is none: neither DISPLAY nor "
                                "WAYLAND_DISPLAY is set. Start the program in a desktop session"));
#else
    Q_UNUSED(toolkit);
    return std::nullopt;
#endif
}

std::optional<Message> unreadableFolderName(const QByteArray& nativeName)
{
    // The system's own bytes compared, never made a path of.
    if (QFile::encodeName(QFile::decodeName(nativeName)) == nativeName) // narrow-path-ok: POSIX bytes compared
        return std::nullopt;
    // The name as far as it reads, each byte that does not as \xHH.
    QString shown;
    for (qsizetype at = 0; at < nativeName.size();) {
        const auto lead = static_cast<unsigned char>(nativeName[at]);
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const QByteArray piece = nativeName.mid(at, length);
        const QString read = QString::fromUtf8(piece);
        if (piece.size() == length && !read.contains(QChar::ReplacementCharacter) && read.toUtf8() == piece) {
            shown += read;
            at += length;
        } else {
            shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            at += 1;
        }
    }
    return Message(translatable("CommandLine",
                                "The name of the folder %1 is not UTF-8 text (the bytes shown as \\xHH are "
                                "not), and the program reaches folders and files only by names that are: "
                                "rename the folder"),
                   argument(shown));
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
    case CommandLine::Folder::Current: {
#ifndef Q_OS_WIN
        // The current folder as the system names it: Qt's own answer is
        // already decoded, and a name in another encoding lost on the way.
        QByteArray native(4096, '\0');
        while (!::getcwd(native.data(), static_cast<std::size_t>(native.size())) && errno == ERANGE)
            native.resize(native.size() * 2);
        native.truncate(qstrlen(native.constData()));
        if (const std::optional<Message> unreadable = unreadableFolderName(native))
            throw Error(*unreadable);
#endif
        return QDir(QDir::currentPath());
    }
    case CommandLine::Folder::Given: {
        const QFileInfo folder(commandLine.givenFolder);
        const QString shown = QDir::toNativeSeparators(commandLine.givenFolder);
        if (!folder.exists())
            throw Error(Message(translatable("CommandLine", "There is no folder %1"), argument(shown)));
        if (!folder.isDir())
            throw Error(Message(translatable("CommandLine", "%1 is not a folder"), argument(shown)));
        if (!folder.isReadable() || !folder.isExecutable())
            throw Error(Message(
                translatable("CommandLine", "The folder %1 cannot be read: you have no permission to read it"),
                argument(shown)));
        return QDir(folder.absoluteFilePath());
    }
    case CommandLine::Folder::DataFolder: {
#ifndef Q_OS_WIN
        // Without a home folder the documents folder would be taken at the root.
        if (qEnvironmentVariableIsEmpty("HOME"))
            throw Error(Message(translatable("CommandLine",
                                             "There is no home folder to keep the data folder in: HOME is not "
                                             "set. Set it, or name the folder to work in instead of %1"),
                                argument(kDataFolderOption)));
#endif
        const QString path = defaultDataFolder();
        const QString shown = QDir::toNativeSeparators(path);
        const QFileInfo folder(path);
        if (folder.isSymLink() && !folder.exists())
            throw Error(Message(translatable("CommandLine", "The data folder %1 is a link to %2, which does not "
                                                            "exist: make that folder, or remove the link"),
                                argument(shown), argument(QDir::toNativeSeparators(folder.symLinkTarget()))));
        if (folder.exists() && !folder.isDir())
            throw Error(Message(translatable("CommandLine", "The data folder %1 is a file, not a folder"),
                                argument(shown)));
        if (!QDir().mkpath(path))
            throw Error(Message(translatable("CommandLine", "Cannot make the data folder %1"), argument(shown)));
        return QDir(path);
    }
    }
    return QDir(QDir::currentPath());
}

} // namespace plataora::app
