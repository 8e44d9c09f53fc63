// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/message_boxes.h"

#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTextDocument>

namespace plataora::test {

/// The text a box's reader sees: its label's text, read as QLabel reads it,
/// markup rendered where the label takes the text for rich text.
inline QString shownText(const QMessageBox& box)
{
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return QStringLiteral("(no text label)");
    const QString text = label->text();
    const Qt::TextFormat format = label->textFormat();
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument rendered;
    rendered.setHtml(text);
    return rendered.toPlainText();
}

/// Message boxes that record what they would show instead of waiting for a
/// click: each is built as the window builds it, and its text recorded as it
/// would read on the screen.
class RecordingBoxes : public app::MessageBoxes {
public:
    RecordingBoxes() { app::setMessageBoxes(this); }
    ~RecordingBoxes() override { app::setMessageBoxes(nullptr); }
    void showError(const QString& text) override
    {
        shown.append("error: " + shownText(*app::errorBox(text)));
    }
    void showPlain(const QString& text) override
    {
        shown.append("plain: " + shownText(*app::plainBox(text)));
    }
    QStringList shown;
};

} // namespace plataora::test
