// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/export_bridge.h"

#include "app/language.h"
#include "app/message_boxes.h"

#include <QApplication>
#include <QCursor>

namespace plataora::app {

namespace {
QString fieldName(std::string_view field)
{
    return QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
}
} // namespace

void DatasetExportSource::first() { dataset_.first(); }
void DatasetExportSource::next() { dataset_.next(); }
int DatasetExportSource::recordCount() { return dataset_.recordCount(); }

int DatasetExportSource::columnOf(std::string_view field)
{
    for (const auto& [name, column] : columns_)
        if (name == field)
            return column;
    const int column = dataset_.fieldIndex(fieldName(field));
    columns_.emplace_back(std::string(field), column);
    return column;
}

const QVariant* DatasetExportSource::currentValue(std::string_view field)
{
    // The dataset says itself what is wrong: closed, no such field. No record
    // reads as null, which it answers too.
    const int row = dataset_.currentRow();
    const int column = row >= 0 ? columnOf(field) : -1;
    return column >= 0 ? &dataset_.valueAt(row, column) : nullptr;
}

std::string DatasetExportSource::fieldAsText(std::string_view field)
{
    if (const QVariant* value = currentValue(field))
        return data::Dataset::textOf(*value).toStdString();
    return dataset_.fieldAsText(fieldName(field)).toStdString();
}

double DatasetExportSource::fieldAsFloat(std::string_view field)
{
    if (const QVariant* value = currentValue(field))
        return data::Dataset::floatOf(*value, fieldName(field));
    return dataset_.fieldAsFloat(fieldName(field));
}

void WindowExportUi::setBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

void WindowExportUi::showReport(const Message& report)
{
    messageBoxes().showPlain(translated(report));
}

} // namespace plataora::app
