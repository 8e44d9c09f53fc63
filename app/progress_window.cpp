// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/progress_window.h"

#include <QProgressDialog>
#include <QPushButton>

namespace plataora::app {

namespace {

/// A progress dialog that stays until the command has ended: its Cancel, its
/// close button and Escape ask the command to stop, and hide nothing. Hidden
/// at once, it would give the window back to the planner while the command
/// still ends, and a click there would start another command inside it.
class CommandProgressDialog : public QProgressDialog {
public:
    explicit CommandProgressDialog(QWidget* owner) : QProgressDialog(owner)
    {
        QObject::disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    }

    void reject() override { emit canceled(); }
};

} // namespace

ProgressWindow::ProgressWindow(QWidget* owner) : owner_(owner) { }

ProgressWindow::~ProgressWindow() { finished(); }

void ProgressWindow::show(std::function<void()> cancel)
{
    finished();
    auto* dialog = new CommandProgressDialog(owner_);
    dialog->setObjectName(QStringLiteral("ProgressWindow"));
    dialog->setWindowTitle(caption_);
    dialog->setRange(0, 0); // how long it will take is not known
    dialog->setMinimumDuration(0);
    // Modal: the window's own buttons wait until the command has ended.
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [dialog, cancel = std::move(cancel)] {
        // Asked once; the dialog goes when the command has ended.
        if (auto* button = dialog->findChild<QPushButton*>())
            button->setEnabled(false);
        cancel();
    });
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
