// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/window_driver.h"

#include "spreadsheet/objects/builtin_application.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

namespace plataora::tools {

// Registers this object for message boxes and workbook hand-overs before the form exists, then
// drives the form by button clicks, whose outcome lands in reported_ and written_. A QApplication
// must already exist.
WindowDriver::WindowDriver(const QDir& workingDirectory, std::string program) : program_(std::move(program))
{
    app::setMessageBoxes(this);
    spreadsheet::registerBuiltInApplication();
    // Nothing is launched: the hand-over calls this once the file is closed and complete.
    spreadsheet::setWorkbookOpener([this](const std::filesystem::path& file) { written_ = file; });
    form_ = std::make_unique<TForm1>(workingDirectory);
    form_->show();
    QApplication::processEvents();
}

WindowDriver::~WindowDriver()
{
    // The form goes first, while the hooks it may call still stand; the opener captures this, so
    // it must be cleared before the object dies.
    form_.reset();
    spreadsheet::setWorkbookOpener({});
    app::setMessageBoxes(nullptr);
}

void WindowDriver::refresh() { form_->BitBtn1->click(); }

void WindowDriver::exportSummary() { form_->BitBtn2->click(); }

void WindowDriver::showError(const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), qPrintable(text));
    // Stays set across later clicks, and showPlain sets it too.
    reported_ = true;
}

void WindowDriver::showPlain(const QString& text) { showError(text); }

} // namespace plataora::tools
