// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/message.h"
#include "db/cancel.h"
#include "tables/table.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace plataora::db {

/// A column that the report and norm queries read, as the teaching-load
/// database declares it, so that a copy's values convert alike.
struct TeachingLoadColumn {
    const char* name;
    const char* sqlType;
    /// The queries add it up or join on it, where a value that is no number
    /// would count as 0 or lose its row without a word (the others are shown as they are).
    bool addedOrJoined = false;
    /// What the queries do with it, told by the type they declare it with: an
    /// integer or real is added up, joined on or shown as a number (keys, years,
    /// hours), a varchar is shown, grouped or compared with letters ('PO', 'C').
    legacy::ColumnRole role() const;
};

struct TeachingLoadTable {
    const char* name;
    std::vector<TeachingLoadColumn> columns;
};

/// The three tables and the columns the queries use, and nothing else.
const std::vector<TeachingLoadTable>& teachingLoadTables();

/// The folder's kind when its catalogue table's header tells it (Paradox first,
/// then dBASE); nothing when the folder holds neither.
std::optional<legacy::TableFormat> detectLegacyFolder(const QString& folder);

/// The files of that name in the folder, their names matched in any letter case.
QStringList filesInAnyCase(const QString& folder, const QString& name);

/// The file of that name in the folder, its name matched in any letter case as
/// on Windows; empty when there is none.
QString findFileInAnyCase(const QString& folder, const QString& name);

/// The kind of table a single file is, by its header; nothing for any other file.
std::optional<legacy::TableFormat> legacyTableFormatOf(const QString& file);

/// The three teaching-load tables kept as Paradox or dBASE files in one folder,
/// seen by the queries as an ordinary SQLite database: the columns the queries
/// use are copied into a private in-memory one, each table afresh whenever its
/// bytes have changed (told by a digest of them, never by file times, which are
/// coarse on network shares and FAT; only the digest is kept, never the bytes).
/// The folder is only read: nothing is ever written, created or locked there.
/// Lives on the thread that uses the connection.
/// How messages name a folder of tables: "the Paradox folder C:\\Date".
Message describeTablesFolder(legacy::TableFormat format, const QString& folder);

class LegacyTables {
public:
    /// `codePage`: the one the settings name for every table's texts, if any.
    LegacyTables(legacy::TableFormat format, QString folder, QString connectionName,
                 std::optional<CodePage> codePage = std::nullopt);
    ~LegacyTables();
    LegacyTables(const LegacyTables&) = delete;
    LegacyTables& operator=(const LegacyTables&) = delete;

    /// The in-memory database, holding what the files hold now. A table or column
    /// that is missing, a damaged file, or a file that another program changed
    /// while it was read twice running, raise an Error of kind Database that
    /// names the file. A cancelled token stops the reading between two rows
    /// (an Error of kind Cancelled, "interrupted"), leaving what was copied in before.
    QSqlDatabase connection(const CancelToken& token = CancelToken());

    /// How many times the files were copied in (for tests and the benchmark).
    int loads() const { return loads_; }

    /// Called after each reading of the files, with its running number: where a
    /// test plays the other program that writes the tables meanwhile.
    void setAfterRead(std::function<void(int)> hook) { afterRead_ = std::move(hook); }

private:
    /// Where one table's files lie, and a digest of their bytes when read.
    struct TableFiles {
        QString tablePath;
        QString memoPath; // empty: the table has none
        std::size_t digest = 0;
        bool operator==(const TableFiles&) const = default;
    };

    TableFiles locate(const char* name) const;
    /// Copies into the database, in a transaction it opens, every table whose
    /// files differ from what was copied in last; whether any did.
    bool readChanged(QSqlDatabase& db, std::vector<TableFiles>& read, const CancelToken& token);
    void loadTable(QSqlDatabase& db, std::size_t index, const TableFiles& files, legacy::ByteSource& table,
                   legacy::ByteSource* memo, const CancelToken& token);
    Message describeFolder() const;

    legacy::TableFormat format_;
    QString folder_;
    QString connectionName_;
    std::optional<CodePage> codePage_;
    std::vector<TableFiles> loaded_;
    bool hasLoaded_ = false;
    int loads_ = 0;
    int reads_ = 0;
    std::function<void(int)> afterRead_;
};

} // namespace plataora::db
