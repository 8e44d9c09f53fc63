#include "app/Unit1.h"
#include "app/command_line.h"
#include "app/message_boxes.h"
#include "automation/automation.h"
#include "common/error.h"
#include "spreadsheet/objects/builtin_application.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

QStringList argumentsAsGiven(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// A mistyped command line is answered in the terminal it was typed in.
int refuseCommandLine(const QString& program, const QString& reason)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", qPrintable(program),
                 qPrintable(reason), qPrintable(program));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    using plataora::app::CommandLine;
    const QString program =
        argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("plataora");
    // Help and version are answered before the window system is reached, so
    // that they work without a display.
    const CommandLine asked = plataora::app::parseCommandLine(argumentsAsGiven(argc, argv));
    if (asked.action == CommandLine::Action::Help) {
        std::fputs(qPrintable(plataora::app::usageText(program)), stdout);
        return 0;
    }
    if (asked.action == CommandLine::Action::Version) {
        std::fputs(qPrintable(plataora::app::versionText(program)), stdout);
        return 0;
    }

    // The export's automation calls run on this thread: on Windows it enters
    // COM here, before anything else can choose its apartment.
    plataora::automation::initializeForThisThread();
    try {
        QApplication application(argc, argv);
        // Lets the desktop match the window to its menu entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral(PLATAORA_APP_ID));
        // The toolkit has taken its own options (-platform, -style...) out by now.
        const CommandLine commandLine = plataora::app::parseCommandLine(QApplication::arguments());
        if (commandLine.action == CommandLine::Action::Fail)
            return refuseCommandLine(program, commandLine.error);
        QDir workingFolder;
        try {
            workingFolder = plataora::app::workingFolderFor(commandLine);
        } catch (const plataora::Error& e) {
            if (commandLine.folder == CommandLine::Folder::Given)
                return refuseCommandLine(program, QString::fromStdString(e.message()));
            // The menu's data folder: no terminal to answer in.
            plataora::app::showException(std::current_exception());
            return 0;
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
