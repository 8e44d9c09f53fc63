#pragma once

#include "db/command_progress.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace plataora::app {

/// The progress window of a long refresh or export: shown once the command
/// has run for about a second, modal, with a Cancel button that stops the
/// running statement. Meanwhile the window thread answers its events four
/// times a second, no more, so that progress costs little while the engine works.
class ProgressWindow : public db::ProgressUi {
public:
    explicit ProgressWindow(QWidget* owner);
    ~ProgressWindow() override;

    /// Titles the window after the command that runs (its button's caption).
    void setCommand(const QString& caption) { caption_ = caption; }

    bool keepGoing() override;
    void finished() override;

private:
    QWidget* owner_;
    QString caption_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer sinceEvents_;
    bool cancelled_ = false;
};

} // namespace plataora::app
