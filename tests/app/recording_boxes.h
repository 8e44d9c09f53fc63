// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/message_boxes.h"

#include <QStringList>

namespace plataora::test {

/// Message boxes that record what they would show instead of waiting for a click.
class RecordingBoxes : public app::MessageBoxes {
public:
    RecordingBoxes() { app::setMessageBoxes(this); }
    ~RecordingBoxes() override { app::setMessageBoxes(nullptr); }
    void showError(const QString& text) override { shown.append("error: " + app::errorBoxText(text)); }
    void showPlain(const QString& text) override { shown.append("plain: " + text); }
    QStringList shown;
};

} // namespace plataora::test
