// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "data/dataset_model.h"

namespace plataora::data {

namespace {

/// A field's text as the grid shows it. Floating values get 15 significant
/// digits, as data grids show them: a sum of binary fractions reads "1.86",
/// not "1.8599999999999999". Only the display: the dataset keeps the value.
QString shownText(const QVariant& value)
{
    if (!value.isNull() && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float))
        return QString::number(value.toDouble(), 'g', 15);
    return Dataset::textOf(value);
}

} // namespace

DatasetModel::DatasetModel(Dataset* dataset, QVector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(std::move(columns))
{
    // The two signals bracket one model reset, so aboutToReset has to come before the dataset's
    // rows and fields change, and each one has to be followed by a reset.
    connect(dataset_, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataset_, &Dataset::reset, this, [this] {
        // Map and mark are renewed before endResetModel(), since attached views ask for counts and
        // headers again as soon as it signals.
        rebuildColumnMap();
        markedRow_ = dataset_->currentRow();
        endResetModel();
    });
    connect(dataset_, &Dataset::currentRowChanged, this, &DatasetModel::onCurrentRowChanged);
    // A dataset that is already open sends no reset for this model, so the first map is built
    // here.
    rebuildColumnMap();
}

void DatasetModel::rebuildColumnMap()
{
    fieldOfColumn_.clear();
    // Without preset columns the map is the identity: three fields give 0, 1, 2.
    if (columns_.isEmpty()) {
        for (int i = 0; i < dataset_->fieldNames().size(); ++i)
            fieldOfColumn_.append(i);
        return;
    }
    // A closed dataset maps each preset column to -1. The column count, and with it the titles,
    // stays the same while the cells show empty text.
    for (const GridColumn& column : columns_)
        fieldOfColumn_.append(dataset_->isOpen() ? dataset_->fieldIndex(column.field) : -1);
}

void DatasetModel::onCurrentRowChanged(int row)
{
    // The mark moves before the signals go out, because a view may call headerData() in response
    // and that compares with markedRow_. Going from row 2 to row 5 refreshes just those two
    // headers; the range tests drop -1 and rows past the end.
    const int old = markedRow_;
    markedRow_ = row;
    if (old >= 0 && old < rowCount())
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < rowCount())
        emit headerDataChanged(Qt::Vertical, row, row);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children, so a valid parent has neither rows nor columns, as Qt expects of
    // flat models.
    return parent.isValid() ? 0 : dataset_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(fieldOfColumn_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int field = fieldOfColumn_[index.column()];
    switch (role) {
    case Qt::DisplayRole: return field < 0 ? QString() : shownText(dataset_->valueAt(index.row(), field));
    case Qt::TextAlignmentRole:
        // With preset columns, columns_ and fieldOfColumn_ have the same length, so the bounds
        // test above covers this index too.
        if (!columns_.isEmpty())
            return QVariant::fromValue(columns_[index.column()].alignment);
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The record indicator of a data grid: a mark on the current row only.
        if (role == Qt::DisplayRole)
            return section == markedRow_ ? QStringLiteral("\u25B6") : QString();
        return {};
    }
    if (section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole) {
        if (!columns_.isEmpty())
            return columns_[section].field;
        return dataset_->fieldNames().value(section);
    }
    if (role == Qt::TextAlignmentRole) {
        if (!columns_.isEmpty())
            return QVariant::fromValue(columns_[section].titleAlignment);
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace plataora::data
