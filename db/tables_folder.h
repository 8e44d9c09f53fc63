// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/message.h"
#include "db/cancel.h"
#include "db/teaching_load_tables.h"
#include "tables/table.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace plataora::db {

/// How messages name a folder of tables: "the Paradox folder C:\\Date".
Message describeTablesFolder(tables::TableFormat format, const QString& folder);

/// The three teaching-load tables kept as Paradox or dBASE files in one folder,
/// seen by the queries as an ordinary SQLite database: the columns the queries
/// use are copied into a private in-memory one, each table afresh whenever its
/// bytes have changed (told by a digest of them, never by file times, which are
/// coarse on network shares and FAT; only the digest is kept, never the bytes).
/// The folder is only read: nothing is ever written, created or locked there.
/// Lives on the thread that uses the connection.
class TablesFolder {
public:
    /// `codePage`: the one the settings name for every table's texts, if any.
    TablesFolder(tables::TableFormat format, QString folder, QString connectionName,
                 std::optional<CodePage> codePage = std::nullopt);
    ~TablesFolder();
    TablesFolder(const TablesFolder&) = delete;
    TablesFolder& operator=(const TablesFolder&) = delete;

    /// The in-memory database, holding what the files hold now. A table or column
    /// that is missing, a damaged file, or a file that another program changed
    /// while it was read twice running, raise an Error of kind Database that
    /// names the file. A cancelled token stops the reading between two rows
    /// (an Error of kind Cancelled, "interrupted"), leaving what was copied in before.
    QSqlDatabase connection(const CancelToken& token = CancelToken());

    /// How many times the files were copied in (for tests and the benchmark).
    int loads() const { return loads_; }

    /// Called after each reading of the files, with its running number: where a
    /// test plays the other program that writes the tables meanwhile. It must not throw.
    void setAfterRead(std::function<void(int)> hook) { afterRead_ = std::move(hook); }

private:
    /// Where one table's files lie, and a digest of their bytes when read.
    struct TableFiles {
        QString tablePath;
        QString memoPath; // empty: the table has none
        std::size_t digest = 0;
        bool operator==(const TableFiles&) const = default;
    };
    /// What one reading of the files found.
    struct FilesRead {
        std::vector<TableFiles> files;
        /// A table had changed and was copied in, in a transaction left open.
        bool copied = false;
        /// A table could not be read as it lay: reading it again may succeed.
        std::optional<Message> unreadable;
    };

    TableFiles locate(const char* name) const;
    /// Copies in what changed since the last copy, and commits it only where
    /// the files still hold it afterwards; nothing when that is done (or nothing
    /// had changed), otherwise why a second try may succeed (what to report if
    /// it does not), the transaction rolled back.
    std::optional<Message> copyChanged(QSqlDatabase& db, const CancelToken& token);
    /// Copies into the database, in a transaction it opens, every table whose
    /// files differ from what was copied in last.
    FilesRead readChanged(QSqlDatabase& db, const CancelToken& token);
    /// Nothing, or why the table could not be read as it lay.
    std::optional<Message> loadTable(QSqlDatabase& db, std::size_t index, const TableFiles& files,
                                     tables::ByteSource& table, tables::ByteSource* memo,
                                     const CancelToken& token);
    /// Runs one reading of the files, then the test's hook, whether it ended or failed.
    template <typename Reading>
    auto counted(Reading&& reading);
    Message describeFolder() const;

    tables::TableFormat format_;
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
