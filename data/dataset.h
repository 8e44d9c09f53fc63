// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plataora::db {
class Database;
class StartedStatement;
}

namespace plataora::data {

/// A named query over the database, read whole when it opens, with a current
/// record that a grid follows. Lives on the window thread.
class Dataset : public QObject {
    Q_OBJECT

public:
    explicit Dataset(QString name, QObject* parent = nullptr);
    ~Dataset() override;

    const QString& name() const { return name_; }

    /// The database open() reads from. A result it finds torn by a writer
    /// elsewhere is read again on a fresh connection.
    void setDatabase(db::Database* database) { database_ = database; }

    // The query text, kept as the lines it was given; each ends in CR LF.
    void clearText();
    void addLine(const QString& line);
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return lines_; }
    QString text() const;
    /// A value bound to a named placeholder (":nume"); never spliced into the text.
    void setParameter(const QString& placeholder, const QVariant& value);

    /// Runs the query and reads its whole result; the current record is the first.
    /// The engine's message is raised unchanged as an Error of kind Database.
    void open();
    void close();
    bool isOpen() const { return open_; }

    /// What startAhead() started, for as long as it may be taken: when it goes,
    /// the statement is cancelled if open() has not taken its result.
    class Ahead {
    public:
        explicit Ahead(Dataset& dataset) : dataset_(&dataset) { }
        ~Ahead();
        Ahead(Ahead&& other) noexcept : dataset_(std::exchange(other.dataset_, nullptr)) { }
        Ahead(const Ahead&) = delete;
        Ahead& operator=(const Ahead&) = delete;
        Ahead& operator=(Ahead&&) = delete;

    private:
        Dataset* dataset_;
    };

    /// Starts the query on its own thread and connection ahead of open(), which
    /// then takes its result if the text and parameters are still the same, as
    /// long as the Ahead returned is kept. Nothing changes until then: an open
    /// dataset keeps its rows. Where nothing can be started ahead (see
    /// db::runsOnItsOwnConnection), open() runs the query itself.
    [[nodiscard]] Ahead startAhead();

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
    db::Database* database_ = nullptr;
    QStringList lines_;
    std::vector<std::pair<QString, QVariant>> parameters_;
    std::unique_ptr<db::StartedStatement> startedAhead_;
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
