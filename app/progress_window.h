// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/command_progress.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace plataora::app {

/// The progress window of a long refresh or export: shown once the command
/// has run for about a second, modal, with a Cancel button that stops the
/// running statement. The window thread, waiting for the database thread,
/// answers it from its event loop.
class ProgressWindow : public ProgressUi {
public:
    explicit ProgressWindow(QWidget* owner);
    ~ProgressWindow() override;

    /// Titles the window after the command that runs (its button's caption).
    void setCommand(const QString& caption) { caption_ = caption; }

    void show(std::function<void()> cancel) override;
    void finished() override;

private:
    QWidget* owner_;
    QString caption_;
    QPointer<QProgressDialog> dialog_;
};

} // namespace plataora::app
