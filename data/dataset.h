// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "db/database.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>


namespace plataora::data {

/// A named query over the database and its whole result, with a current
/// record that a grid follows. It runs nothing itself: the caller sends its
/// request() to the database and opens it with the result (see
/// app::Command::openAndWait). Lives on the window thread.
class Dataset : public QObject {
    Q_OBJECT

public:
    explicit Dataset(QString name, QObject* parent = nullptr);
    ~Dataset() override;

    const QString& name() const { return name_; }

    // The query text, kept as the lines it was given; each ends in CR LF.
    void clearText();
    void addLine(const QString& line);
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return lines_; }
    QString text() const;
    /// A value bound to a named placeholder (":nume"); never spliced into the text.
    void setParameter(const QString& placeholder, const QVariant& value);
    const db::Parameters& parameters() const { return parameters_; }

    /// The query, for the database that `source` names.
    db::Request request(const db::DatabaseSource& source) const;
    /// Shows the query's whole result; the current record is the first. An
    /// open dataset keeps its rows.
    void open(db::StatementResult result);
    void close();
    bool isOpen() const { return open_; }

    void first();
    void next();
    /// True after next() has passed the last record.
    bool eof() const;
    int recordCount() const;
    /// 0-based current row, or -1 where there is none.
    int currentRow() const { return open_ && rowCount_ > 0 ? current_ : -1; }
    /// Moves the current record, as clicking a row of the grid does.
    void setCurrentRow(int row);

    /// While disabled (calls nest), moving the current record tells no grid:
    /// a walk over every record then costs nothing on the screen. The last
    /// enable tells the grids once where the current record ended up.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    const QStringList& fieldNames() const { return fieldNames_; }
    int fieldIndex(const QString& field) const;
    /// The field of the current record; a name the result lacks raises
    /// "<name>: Field '<field>' not found".
    QVariant fieldValue(const QString& field) const;
    /// Null gives "".
    QString fieldAsText(const QString& field) const;
    /// Null gives 0; a text that is no number raises an error.
    double fieldAsFloat(const QString& field) const;

    // Whole-result access for views.
    int rowCount() const { return open_ ? rowCount_ : 0; }
    const QVariant& valueAt(int row, int column) const;

    static QString textOf(const QVariant& value);
    /// A value as a number: null gives 0; a text that is no number raises an
    /// error naming the field.
    static double floatOf(const QVariant& value, const QString& field);

signals:
    void aboutToReset();
    void reset();
    void currentRowChanged(int row);

private:
    [[noreturn]] void raiseClosed() const;
    void requireOpen() const;
    void moveTo(int row);
    void notifyCurrentRow();

    QString name_;
    QStringList lines_;
    db::Parameters parameters_;
    bool open_ = false;
    QStringList fieldNames_;
    std::vector<QVariant> cells_; // row-major
    int rowCount_ = 0;
    int current_ = 0;
    bool eof_ = false;
    int controlsDisabled_ = 0;
    bool currentRowUntold_ = false;
};

} // namespace plataora::data
