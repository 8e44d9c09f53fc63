// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Unit1.h"
#include "app/batch_export.h"
#include "app/command_line.h"
#include "app/language.h"
#include "app/message_boxes.h"
#include "automation/automation.h"
#include "common/error.h"
#include "spreadsheet/objects/builtin_application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <string>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

QStringList argumentsAsGiven(int argc, char* argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page, which has no ș or ț: the command line as
    // typed, in UTF-16.
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments.append(QString::fromWCharArray(wide[i]));
        LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// A mistyped command line is answered in the terminal it was typed in.
int refuseCommandLine(const QString& program, const plataora::Message& reason)
{
    plataora::app::writeText(stderr, plataora::app::refusalText(program, reason));
    return 2;
}

#ifdef Q_OS_WIN
// A window program is given no console: the one it was started from (cmd,
// PowerShell) takes the command line's answers, help and the export's
// messages. Output already sent elsewhere (a redirection, a scheduled task's
// own) stays there.
void useParentConsole()
{
    const auto unset = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    const bool noOutput = unset(STD_OUTPUT_HANDLE);
    const bool noErrors = unset(STD_ERROR_HANDLE);
    if ((!noOutput && !noErrors) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (noOutput)
        std::freopen("CONOUT$", "w", stdout);
    if (noErrors)
        std::freopen("CONOUT$", "w", stderr);
}

// The program works in the planner's data folder, which whoever may write
// there can fill. Libraries loaded on demand are looked for only beside the
// program and in the system's folders, never in the working folder. OpenSSL's
// and libpq's own configuration folders are compiled in as paths of the
// machine the libraries were built on, which on Windows name a folder of the
// current drive that any user could make and fill (an openssl.cnf can load a
// library): they are pointed inside the installation instead, unless the user
// chose them.
void keepToOwnCodeAndSettings()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    std::wstring folder(32768, L'\0');
    folder.resize(GetModuleFileNameW(nullptr, folder.data(), static_cast<DWORD>(folder.size())));
    folder.resize(folder.find_last_of(L"\\/") == std::wstring::npos ? 0 : folder.find_last_of(L"\\/"));
    const auto pointInside = [&](const wchar_t* variable, const wchar_t* path) {
        if (GetEnvironmentVariableW(variable, nullptr, 0) == 0)
            _wputenv_s(variable, (folder + path).c_str());
    };
    pointInside(L"OPENSSL_CONF", L"\\ssl\\openssl.cnf");
    pointInside(L"OPENSSL_MODULES", L"\\ssl\\modules");
    pointInside(L"OPENSSL_ENGINES", L"\\ssl\\engines");
    pointInside(L"PGSYSCONFDIR", L"\\etc");
}
#endif

} // namespace

int main(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    keepToOwnCodeAndSettings();
    useParentConsole();
#endif
    using plataora::app::CommandLine;
    const QString program =
        argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("plataora");
    // The command line is answered before the window system is reached, so
    // that help, version and mistakes are told without a display too; the
    // toolkit sees only its own options.
    const plataora::app::ToolkitSplit split =
        plataora::app::splitToolkitOptions(argumentsAsGiven(argc, argv));
    const CommandLine commandLine = plataora::app::parseCommandLine(split.ours);
    plataora::app::useLanguage(commandLine.language.value_or(plataora::app::systemLanguage()));
    if (commandLine.action == CommandLine::Action::Help) {
        plataora::app::writeText(stdout, plataora::app::usageText(program));
        return 0;
    }
    if (commandLine.action == CommandLine::Action::Version) {
        plataora::app::writeText(stdout, plataora::app::versionText(program));
        return 0;
    }
    if (commandLine.action == CommandLine::Action::Fail)
        return refuseCommandLine(program, commandLine.error);
#ifndef Q_OS_WIN
    // The folder's name reached Qt decoded from its bytes; one that is no
    // UTF-8 text came out as another name, which no file is found under.
    if (commandLine.folder == CommandLine::Folder::Given) {
        for (int i = 1; i < argc; ++i) {
            const QByteArray native(argv[i]);
            if (QString::fromLocal8Bit(native) != commandLine.givenFolder)
                continue;
            if (const std::optional<plataora::Message> unreadable = plataora::app::unreadableFolderName(native))
                return refuseCommandLine(program, *unreadable);
        }
    }
#endif
    QDir givenFolder;
    if (commandLine.folder != CommandLine::Folder::DataFolder) {
        try {
            givenFolder = plataora::app::workingFolderFor(commandLine);
        } catch (const plataora::Error& e) {
            return refuseCommandLine(program, e.text());
        }
    }
    if (commandLine.exportFile) {
        // Relative to the folder the command was given in.
        const QString file = QFileInfo(*commandLine.exportFile).absoluteFilePath();
        if (const std::optional<plataora::Message> refused =
                plataora::app::refusedExportFile(file, commandLine.force))
            return refuseCommandLine(program, *refused);
        plataora::automation::initializeForThisThread();
        // No window: the core of the toolkit, which needs no display.
        int coreArgc = 1;
        char fallbackName[] = "plataora";
        char* coreArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
        QCoreApplication application(coreArgc, coreArgv);
        plataora::app::installTranslators();
        QDir workingFolder = givenFolder;
        if (commandLine.folder == CommandLine::Folder::DataFolder) {
            try {
                workingFolder = plataora::app::workingFolderFor(commandLine);
            } catch (const plataora::Error& e) {
                return refuseCommandLine(program, e.text());
            }
        }
        return plataora::app::exportToFile(workingFolder, file, commandLine.force, program);
    }
    // The toolkit would abort, and advise reinstalling; a command line that
    // cannot open its window is answered as a mistaken one is.
    if (const std::optional<plataora::Message> noDisplay = plataora::app::missingDisplay(split.toolkit)) {
        plataora::app::writeText(stderr,
                                 program + QStringLiteral(": ") + plataora::app::translated(*noDisplay)
                                     + QLatin1Char('\n'));
        return 2;
    }
    // The toolkit's arguments, kept alive as long as the application object.
    std::vector<QByteArray> toolkitBytes;
    std::vector<char*> toolkitArgv;
    for (const QString& argument : split.toolkit)
        toolkitBytes.push_back(argument.toLocal8Bit());
    for (QByteArray& bytes : toolkitBytes)
        toolkitArgv.push_back(bytes.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitBytes.size());

    // The export's automation calls run on this thread: on Windows it enters
    // COM here, before anything else can choose its apartment.
    plataora::automation::initializeForThisThread();
    try {
        QApplication application(toolkitArgc, toolkitArgv.data());
        // Qt's own texts (the boxes' buttons) in the language chosen above.
        plataora::app::installTranslators();
        // Lets the desktop match the window to its menu entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral(PLATAORA_APP_ID));
        QDir workingFolder = givenFolder;
        if (commandLine.folder == CommandLine::Folder::DataFolder) {
            try {
                workingFolder = plataora::app::workingFolderFor(commandLine);
            } catch (const plataora::Error& e) {
                // The menu's data folder: no terminal to answer in.
                plataora::app::showException(std::current_exception());
                return 0;
            }
        }
        QDir::setCurrent(workingFolder.absolutePath());
        plataora::spreadsheet::registerBuiltInApplication();
        try {
            TForm1 window(workingFolder);
            Form1 = &window;
            window.show();
            QApplication::exec();
        } catch (...) {
            plataora::app::showException(std::current_exception());
        }
    } catch (...) {
        // Without an application object there is no box to show it in.
    }
    return 0;
}
