// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the main window, after a refresh in the given working folder, into a
// PNG for the documentation: plataora-snapshot WORKDIR OUT.png [--export]
// With --export the summary is exported too and the workbook's path printed.

#include "tools/window_driver.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: plataora-snapshot WORKDIR OUT.png [--export]\n");
        return 2;
    }
    plataora::tools::WindowDriver window(QDir(args[1]), "plataora-snapshot");
    window.refresh();
    if (args.contains(QStringLiteral("--export"))) {
        window.exportSummary();
        std::printf("%s\n", window.written().string().c_str());
    }
    QApplication::processEvents();
    if (!window.form().grab().save(args[2])) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
