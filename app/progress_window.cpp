#include "app/progress_window.h"

#include <QApplication>
#include <QProgressDialog>

namespace plataora::app {

namespace {
constexpr qint64 kEventsEveryMs = 250;
}

ProgressWindow::ProgressWindow(QWidget* owner) : owner_(owner) { }

ProgressWindow::~ProgressWindow() { finished(); }

bool ProgressWindow::keepGoing()
{
    if (cancelled_)
        return false;
    if (!dialog_) {
        auto* dialog = new QProgressDialog(owner_);
        dialog->setObjectName(QStringLiteral("ProgressWindow"));
        dialog->setWindowTitle(caption_);
        dialog->setRange(0, 0); // how long it will take is not known
        dialog->setMinimumDuration(0);
        // Modal: the window's own buttons wait until the command has ended.
        dialog->setWindowModality(Qt::ApplicationModal);
        QObject::connect(dialog, &QProgressDialog::canceled, dialog, [this] { cancelled_ = true; });
        dialog->show();
        dialog_ = dialog;
        sinceEvents_.invalidate();
    }
    if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= kEventsEveryMs) {
        sinceEvents_.start();
        QApplication::processEvents();
    }
    return !cancelled_;
}

void ProgressWindow::finished()
{
    if (dialog_) {
        dialog_->hide();
        dialog_->deleteLater();
        dialog_ = nullptr;
    }
    cancelled_ = false;
}

} // namespace plataora::app
