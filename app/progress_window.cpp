// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/progress_window.h"

#include <QProgressDialog>

namespace plataora::app {

ProgressWindow::ProgressWindow(QWidget* owner) : owner_(owner) { }

ProgressWindow::~ProgressWindow() { finished(); }

void ProgressWindow::show(std::function<void()> cancel)
{
    finished();
    auto* dialog = new QProgressDialog(owner_);
    dialog->setObjectName(QStringLiteral("ProgressWindow"));
    dialog->setWindowTitle(caption_);
    dialog->setRange(0, 0); // how long it will take is not known
    dialog->setMinimumDuration(0);
    // Modal: the window's own buttons wait until the command has ended.
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, std::move(cancel));
    dialog->show();
    dialog_ = dialog;
}

void ProgressWindow::finished()
{
    if (dialog_) {
        dialog_->hide();
        dialog_->deleteLater();
        dialog_ = nullptr;
    }
}

} // namespace plataora::app
