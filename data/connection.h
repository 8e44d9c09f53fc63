#pragma once

#include <QDir>
#include <QSqlDatabase>
#include <QString>

namespace plataora::data {

/// Where the teaching-load database lives, as the settings describe it.
struct ConnectionSettings {
    enum class Engine { SQLite, PostgreSQL, Paradox, DBase };

    Engine engine = Engine::SQLite;
    QString sqliteFile;   // absolute path
    QString tablesFolder; // Paradox or dBASE tables: absolute path of their folder
    QString pgHost;       // empty: the engine's own default (PGHOST, its socket)
    int pgPort = -1;      // -1: the engine's default
    QString pgDatabase;
    QString pgUser;
    QString pgOptions;    // further libpq keywords, "key=value;key=value"
    QString pgServerOptions; // the libpq "options" keyword: server settings for the session
    int sqliteBusyTimeoutMs = 10000; // how long a read waits for a writer elsewhere to finish

    /// What was tried, for error messages: the file, or the server without secrets.
    QString describe() const;
};

inline constexpr const char* kDefaultDatabaseFile = "Ravelis.db";

/// Reads the `Conexiune` setting: empty means the default file in the working
/// directory, a postgresql:// URI a server, `paradox:` or `dbase:` and a folder
/// that folder's tables; anything else a path relative to the working directory:
/// a folder of Paradox or dBASE tables, or a file, taken for an SQLite database
/// unless its header shows a Paradox or dBASE table (then its folder is meant).
/// A password in it is refused.
ConnectionSettings parseConnectionSetting(const QString& value, const QDir& workingDirectory);

/// Opens the database read-only under the given connection name. The error
/// names what was tried, never a password.
QSqlDatabase openReadOnly(const ConnectionSettings& settings, const QString& connectionName);

} // namespace plataora::data
