// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/message_boxes.h"

#include "app/language.h"
#include "common/error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace plataora::app {

namespace {
MessageBoxes realBoxes;
MessageBoxes* currentBoxes = &realBoxes;
} // namespace

QString applicationTitleFor(const QString& programPath)
{
    QString name = QFileInfo(programPath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString applicationTitle() { return applicationTitleFor(QCoreApplication::applicationFilePath()); }

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

namespace {
std::unique_ptr<QMessageBox> box(QMessageBox::Icon icon, const QString& text)
{
    // No parent: the box is centred on the screen, not on the window.
    auto made = std::make_unique<QMessageBox>(icon, applicationTitle(), text, QMessageBox::Ok);
    // The text carries names of folders, files and people and the engines'
    // own words: "<b>" or "&lt;" in them is what they say, never markup.
    made->setTextFormat(Qt::PlainText);
    return made;
}
} // namespace

std::unique_ptr<QMessageBox> errorBox(const QString& text)
{
    return box(QMessageBox::Critical, errorBoxText(text));
}

std::unique_ptr<QMessageBox> plainBox(const QString& text) { return box(QMessageBox::NoIcon, text); }

void MessageBoxes::showError(const QString& text) { errorBox(text)->exec(); }

void MessageBoxes::showPlain(const QString& text) { plainBox(text)->exec(); }

MessageBoxes& messageBoxes() { return *currentBoxes; }

void setMessageBoxes(MessageBoxes* boxes) { currentBoxes = boxes ? boxes : &realBoxes; }

void showException(std::exception_ptr error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const Error& e) {
        message = translated(e.text());
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message.clear();
    }
    messageBoxes().showError(message);
}

} // namespace plataora::app
