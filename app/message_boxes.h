// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <exception>
#include <memory>

class QMessageBox;
class QWidget;

namespace plataora::app {

/// The application title: the program file's name without its folder, cut at
/// its first full stop, every character after the first in lower case.
QString applicationTitleFor(const QString& programPath);
/// The title of this process, used as the caption of its message boxes.
QString applicationTitle();

/// The error box's text: a full stop is added when the last character sorts
/// after the full stop.
QString errorBoxText(const QString& message);

/// The standard error box, built and not yet shown: error icon, OK, caption
/// the application title, the text as it stands (never read as markup).
std::unique_ptr<QMessageBox> errorBox(const QString& text);
/// The plain box, built and not yet shown: no icon, one OK button, the text as it stands.
std::unique_ptr<QMessageBox> plainBox(const QString& text);

/// The message boxes the window shows; tests put a recorder in their place.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    /// The standard error box: error icon, OK, caption the application title.
    virtual void showError(const QString& text);
    /// A plain box: no icon, one OK button, centred on the screen.
    virtual void showPlain(const QString& text);
};

MessageBoxes& messageBoxes();
/// Replaces the message boxes (nullptr restores the real ones).
void setMessageBoxes(MessageBoxes* boxes);

/// The default handler: what escapes a command is shown in the error box.
/// Errors that are not exceptions of a known kind show an empty message.
void showException(std::exception_ptr error);

/// Runs a command of the window; whatever it raises goes to the default handler.
template <class Command>
void runCommand(Command&& command)
{
    try {
        command();
    } catch (...) {
        showException(std::current_exception());
    }
}

} // namespace plataora::app
