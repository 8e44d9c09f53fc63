#pragma once

#include <QDir>
#include <QSqlDatabase>
#include <QString>

namespace plataora::data {

/// Where the teaching-load database lives, as the settings describe it.
struct ConnectionSettings {
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    QString sqliteFile;   // absolute path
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
/// directory, a postgresql:// URI a server, anything else an SQLite file path
/// relative to the working directory. A password in it is refused.
ConnectionSettings parseConnectionSetting(const QString& value, const QDir& workingDirectory);

/// Opens the database read-only under the given connection name. The error
/// names what was tried, never a password.
QSqlDatabase openReadOnly(const ConnectionSettings& settings, const QString& connectionName);

} // namespace plataora::data
