// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/code_pages.h"
#include "common/message.h"
#include "db/file_state.h"
#include "db/postgres_address.h"

#include <QDir>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <optional>

namespace plataora::db {

/// What the settings file says of the database, as read on the window's
/// thread: the `Conexiune` value and, for a folder of tables, the code page of
/// their texts (the `CodePage` value, empty where it says none).
struct DatabaseSetting {
    DatabaseSetting(QString connection = {}, QString codePage = {}) // NOLINT: a connection value alone is one
        : connection(std::move(connection)), codePage(std::move(codePage))
    { }
    QString connection;
    QString codePage;
    bool operator==(const DatabaseSetting&) const = default;
};

/// The code page a `CodePage` value names; nothing for an empty one. Raises an
/// Error of kind Database that lists the values it takes for any other.
std::optional<CodePage> parseCodePageSetting(const QString& value);

/// Where the teaching-load database lives, as the settings describe it.
struct ConnectionSettings {
    enum class Engine { SQLite, PostgreSQL, Paradox, DBase };

    Engine engine = Engine::SQLite;
    QString sqliteFile; // absolute path
    QString tablesFolder; // Paradox or dBASE tables: absolute path of their folder
    PostgresAddress pgAddress; // what the address sets; the rest is libpq's defaults
    /// How long a statement waits for a lock that a writer elsewhere holds.
    int lockWaitMs = 10000;

    QString pgHost() const { return pgValue("host"); }
    int pgPort() const; // -1: the engine's default
    QString pgDatabase() const { return pgValue("dbname"); }
    QString pgUser() const { return pgValue("user"); }

    /// What was tried, for error messages: the file, or the server's host,
    /// port, database and user; never anything else of the setting.
    Message describe() const;

private:
    QString pgValue(std::string_view keyword) const;
};

inline constexpr const char* kDefaultDatabaseFile = "Ravelis.db";

/// Reads the `Conexiune` setting: empty means the default file in the working
/// directory, a postgresql:// URI a server, `paradox:` or `dbase:` and a folder
/// that folder's tables; anything else a path relative to the working directory:
/// a folder of Paradox or dBASE tables, or a file, taken for an SQLite database
/// unless its header shows a Paradox or dBASE table (then its folder is meant).
/// An address is read strictly (see
/// allowedPostgresParameters()); a password in any form is refused, and the
/// error never repeats the setting.
ConnectionSettings parseConnectionSetting(const QString& value, const QDir& workingDirectory);

/// The program's own server settings for a PostgreSQL session: read-only, and
/// a bounded wait for locks.
std::string postgresServerOptions(int lockWaitMs);

/// An open connection, and what it takes to trust what it reads.
struct OpenedDatabase {
    QSqlDatabase db;
    /// What it was opened on, as the settings named it: the one place that
    /// tells a server from a file or a folder's copy once it is open.
    ConnectionSettings::Engine engine = ConnectionSettings::Engine::SQLite;
    /// The SQLite file as it was just before it was opened.
    std::optional<FileState> fileState;
    /// Read without locks (an SQLite database in write-ahead-log mode that no
    /// one had open): a read counts only if readUndisturbed() holds after it.
    bool unlocked = false;
    /// The SQLite file was in write-ahead-log mode when it was opened.
    bool walMode = false;
};

/// The SQLite file's header says it is in write-ahead-log mode.
bool sqliteFileInWalMode(const QString& path);

/// Opens the database read-only under the given connection name, leaving no
/// file beside an SQLite database. The error names what was tried, never a
/// password, and says what to do where a database needs recovery or cannot be
/// read from where it is. A PostgreSQL session that turns out writable is
/// closed and refused. A set `cancel` ends a wait for an SQLite file that
/// another program is writing ("interrupted").
OpenedDatabase openReadOnly(const ConnectionSettings& settings, const QString& connectionName,
                            const std::atomic<bool>* cancel = nullptr);

/// After a read: false where a connection without locks may have read bytes
/// that a writer changed meanwhile (the file changed, or a writer has it open).
bool readUndisturbedAfter(const OpenedDatabase& opened, const QString& path);

/// Every transaction of the PostgreSQL session is read-only.
bool sessionIsReadOnly(QSqlDatabase& db);

/// Readies a PostgreSQL session just opened (the program's own connection, or
/// one a statement runs on): the server stops a statement of it once the
/// program has gone. True where every transaction of the session is read-only.
bool setUpServerSession(QSqlDatabase& db);

/// Readies the PostgreSQL session, and raises an Error of kind Database unless every
/// transaction of it is read-only.
void requireReadOnlySession(QSqlDatabase& db, const ConnectionSettings& settings);

} // namespace plataora::db
