// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "data/dataset.h"

#include "common/error.h"

namespace plataora::data {

// The parameter has been moved from by the time the body runs, so the body must use the member.
Dataset::Dataset(QString name, QObject* parent) : QObject(parent), name_(std::move(name))
{
    setObjectName(name_);
}

// Bound values go with the text. As setLines calls this, parameters have to be set after the
// lines, not before.
void Dataset::clearText()
{
    lines_.clear();
    parameters_.clear();
}

void Dataset::addLine(const QString& line) { lines_.append(line); }

void Dataset::setLines(const QStringList& lines)
{
    clearText();
    for (const QString& line : lines)
        addLine(line);
}

QString Dataset::text() const
{
    QString out;
    for (const QString& line : lines_)
        out += line + QStringLiteral("\r\n");
    return out;
}

void Dataset::setParameter(const QString& placeholder, const QVariant& value)
{
    // Names are compared exactly, case included. Binding one again replaces its value in place, so
    // a placeholder never appears twice.
    for (auto& [name, bound] : parameters_) {
        if (name == placeholder) {
            bound = value;
            return;
        }
    }
    parameters_.emplace_back(placeholder, value);
}

Dataset::~Dataset() = default;

db::Request Dataset::request(const db::DatabaseSource& source) const
{
    return db::Request{source, name_, text(), parameters_};
}

// To show a fresh result, close first: on an open dataset the call drops the new result and emits
// nothing.
void Dataset::open(db::StatementResult result)
{
    if (open_)
        return;
    // Listeners hear of the change before the rows are replaced and again once all fields agree,
    // so none reads a half-changed result.
    emit aboutToReset();
    fieldNames_ = std::move(result.names);
    cells_ = std::move(result.cells);
    rowCount_ = result.rows;
    current_ = 0;
    // An empty result is at its end from the start, so a loop that runs until eof() does nothing.
    eof_ = result.rows == 0;
    open_ = true;
    emit reset();
    notifyCurrentRow();
}

void Dataset::close()
{
    if (!open_)
        return;
    emit aboutToReset();
    open_ = false;
    fieldNames_.clear();
    cells_.clear();
    // clear() alone keeps the vector's memory; this asks for it back after a large result.
    cells_.shrink_to_fit();
    rowCount_ = 0;
    current_ = 0;
    eof_ = false;
    emit reset();
    // open_ is already false here, so the row announced is -1.
    notifyCurrentRow();
}

// The closed dataset's and the missing field's messages keep the framework's
// own words, which users and scripts match: they are never translated.
void Dataset::raiseClosed() const
{
    throw Error(
        ErrorKind::Database,
        (name_ + QStringLiteral(": Cannot perform this operation on a closed dataset")).toStdString());
}

void Dataset::requireOpen() const
{
    if (!open_)
        raiseClosed();
}

// A move to the row already current sends no signal.
void Dataset::moveTo(int row)
{
    if (row != current_) {
        current_ = row;
        notifyCurrentRow();
    }
}

void Dataset::notifyCurrentRow()
{
    if (controlsDisabled_ > 0) {
        currentRowUntold_ = true;
        return;
    }
    // Cleared before the signal, so that a move made by a slot while controls are disabled can set
    // it again.
    currentRowUntold_ = false;
    emit currentRowChanged(currentRow());
}

void Dataset::disableControls() { ++controlsDisabled_; }

void Dataset::enableControls()
{
    // A surplus enable is ignored, so the count never goes below zero.
    if (controlsDisabled_ == 0)
        return;
    // After two disables and three moves from row 0, the first enable says nothing and the second
    // announces row 3, once.
    if (--controlsDisabled_ == 0 && currentRowUntold_)
        notifyCurrentRow();
}

void Dataset::first()
{
    requireOpen();
    // Recomputed because an earlier walk may have left it true.
    eof_ = rowCount_ == 0;
    moveTo(0);
}

void Dataset::next()
{
    requireOpen();
    // The last record stays current when the end is reached: with two rows, the first call moves
    // to row 1 and the second only sets eof.
    if (current_ + 1 < rowCount_)
        moveTo(current_ + 1);
    else
        eof_ = true;
}

bool Dataset::eof() const
{
    requireOpen();
    return eof_;
}

int Dataset::recordCount() const
{
    requireOpen();
    return rowCount_;
}

void Dataset::setCurrentRow(int row)
{
    // Unlike first() and next(), this ignores a closed dataset or a row out of range instead of
    // raising.
    if (!open_ || row < 0 || row >= rowCount_)
        return;
    eof_ = false;
    moveTo(row);
}

int Dataset::fieldIndex(const QString& field) const
{
    // Where the result has two columns of the same name, the first one wins.
    for (int i = 0; i < fieldNames_.size(); ++i)
        if (fieldNames_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QVariant& Dataset::valueAt(int row, int column) const
{
    // With four fields, row 2 and column 1 is cell 2 * 4 + 1 = 9. Nothing is checked here, so
    // callers must stay within the result, and the reference lasts only until close().
    return cells_[static_cast<std::size_t>(row) * fieldNames_.size() + column];
}

QVariant Dataset::fieldValue(const QString& field) const
{
    requireOpen();
    const int column = fieldIndex(field);
    // Checked before the empty result, so a wrong name raises even with no rows; a known field
    // then gives a null value, read as "" or 0.
    if (column < 0)
        throw Error(ErrorKind::Database,
                    (name_ + QStringLiteral(": Field '%1' not found").arg(field)).toStdString());
    if (rowCount_ == 0)
        return {};
    return valueAt(current_, column);
}

QString Dataset::textOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    return value.toString();
}

QString Dataset::fieldAsText(const QString& field) const { return textOf(fieldValue(field)); }

double Dataset::fieldAsFloat(const QString& field) const { return floatOf(fieldValue(field), field); }

double Dataset::floatOf(const QVariant& value, const QString& field)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    // Text is read with a point as decimal mark whatever the locale: "3.5" gives 3.5, while "3,5"
    // raises the error.
    const double number = value.toDouble(&ok);
    if (!ok) {
        throw Error(
            ErrorKind::Database,
            Message(translatable("Dataset", "'%1' is not a valid floating point value for field '%2'"),
                    value.toString().toStdString(), field.toStdString()));
    }
    return number;
}

} // namespace plataora::data
