// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/command_progress.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "db/database.h"
#include "export/export_state.h"

#include <QDir>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;

namespace plataora::app {
class ProgressWindow;
}

/// The main window: the two reports in their grids, and the commands to
/// refresh them, export the summary and close.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    /// workingDirectory holds the settings file and the default database.
    explicit TForm1(const QDir& workingDirectory = QDir::current(), QWidget* parent = nullptr);
    ~TForm1() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QTableView* DBGrid1;
    QPushButton* BitBtn1;
    QTableView* DBGrid2;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    plataora::data::DatasetModel* DataSource1;
    plataora::data::Dataset* Query1;
    plataora::data::Dataset* Query2;
    plataora::data::DatasetModel* DataSource2;
    plataora::data::Dataset* qNorma;

    /// Refresh: closes and reopens both report queries.
    void BitBtn1Click();
    /// Export: the summary into a new workbook.
    void BitBtn2Click();

    plataora::db::DatabaseWorker& database() { return database_; }
    plataora::app::CommandProgress& commandProgress() { return commandProgress_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Names, descriptions and reading order for screen readers: properties
    /// only, the captions and places stay as designed.
    void describeForAssistiveTechnology();

    QDir workingDirectory_;
    plataora::app::CommandProgress commandProgress_;
    plataora::db::DatabaseWorker database_;
    std::unique_ptr<plataora::app::ProgressWindow> progress_;
    bool outerSizeApplied_ = false;
    /// The last export run: its spreadsheet objects stay referenced until the
    /// next export, or until the window goes, before the automation runtime does.
    std::optional<plataora::ExportState> lastExport_;
};

extern TForm1* Form1;
