// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "data/dataset.h"

#include <QAbstractTableModel>
#include <QVector>

namespace plataora::data {

/// A grid column set up front: the field it shows, its width and alignments.
struct GridColumn {
    QString field;
    int width = -1; // -1: the grid's default width
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

/// Read-only table view of a dataset. With columns set up front it shows
/// those (titles even while the dataset is closed); otherwise one column per
/// field of the result. The row header marks the current record.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DatasetModel(Dataset* dataset, QVector<GridColumn> columns = {}, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }
    const QVector<GridColumn>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rebuildColumnMap();
    void onCurrentRowChanged(int row);

    Dataset* dataset_;
    QVector<GridColumn> columns_;
    QVector<int> fieldOfColumn_; // dataset field index per grid column, -1 if absent
    int markedRow_ = -1;
};

} // namespace plataora::data
