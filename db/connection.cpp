// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/connection.h"

#include "common/error.h"
#include "db/cancel.h"
#include "db/cancelled.h"
#include "db/tables_folder.h"
#include "db/path_from_qt.h"
#include "db/table_detection.h"
#include "settings/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <windows.h>

// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace plataora::db {

namespace {

#ifdef Q_OS_WIN
// libpq finds the files it keeps in the user's profile (%APPDATA%\postgresql:
// the certificate authority, the client's certificate and key, the password
// file) through the ANSI code page, which has no ș or ț: under C:\Users\Ștefan
// it looks in C:\Users\?tefan and finds nothing, and a server's certificate
// cannot be checked. Such a file that is there is named to it by its short
// (8.3) path, plain ASCII, where neither the address nor the environment names
// it (nor a service, whose file may).
std::string profileFilesLibpqCannotName(const PostgresAddress& address)
{
    if (address.value("service") || qEnvironmentVariableIsSet("PGSERVICE"))
        return {};
    PWSTR roaming = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)))
        return {};
    const std::wstring folder = std::wstring(roaming) + L"\\postgresql\\";
    CoTaskMemFree(roaming);
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, folder.c_str(), -1, nullptr, 0, nullptr, &lossy);
    if (!lossy)
        return {}; // libpq finds them itself
    struct Default {
        const char* keyword;
        const char* variable;
        const wchar_t* file;
    };
    const Default defaults[] = {
        {"sslrootcert", "PGSSLROOTCERT", L"root.crt"}, {"sslcrl", "PGSSLCRL", L"root.crl"},
        {"sslcert", "PGSSLCERT", L"postgresql.crt"},   {"sslkey", "PGSSLKEY", L"postgresql.key"},
        {"passfile", "PGPASSFILE", L"pgpass.conf"},
    };
    std::string out;
    for (const Default& d : defaults) {
        if (address.value(d.keyword) || qEnvironmentVariableIsSet(d.variable))
            continue;
        wchar_t shortPath[MAX_PATH] = {};
        const DWORD length = GetShortPathNameW((folder + d.file).c_str(), shortPath, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            continue; // not there, or the volume keeps no short names
        std::string ascii;
        for (DWORD i = 0; i < length && shortPath[i] < 0x80; ++i)
            ascii += static_cast<char>(shortPath[i]);
        if (ascii.size() == length)
            out.append(" ").append(d.keyword).append("=").append(conninfoQuoted(ascii));
    }
    return out;
}
#endif

/// The reason is a clause of ours that goes after the colon.
[[noreturn]] void refuseSetting(const Message& reason)
{
    throw Error(ErrorKind::Database,
                Message(translatable("Connection", "The database setting in %1 is not accepted: %2."),
                        settings::describe(settings::kConnection), reason));
}

// A libpq keyword string ("host=... password=...") or an address of another
// scheme would otherwise be taken for a file name, and the error about that
// file would show it back, password and all.
bool looksLikeAnotherKindOfAddress(const QString& value)
{
    if (value.contains(QLatin1Char('=')))
        return true;
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 2) // "C:\..." is a Windows drive
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = value[i];
        const bool schemeCharacter = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (i > 0
                && (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')));
        if (!schemeCharacter)
            return false;
    }
    return true;
}

// Paradox and dBASE tables: named by kind, or told by their headers. An SQLite
// file keeps its own header, so it is never taken for one of them.
bool parseTablesFolderSetting(const QString& value, const QDir& workingDirectory, ConnectionSettings& s)
{
    using Engine = ConnectionSettings::Engine;
    const auto engineOf = [](tables::TableFormat format) {
        return format == tables::TableFormat::Paradox ? Engine::Paradox : Engine::DBase;
    };
    for (const auto& [prefix, engine] : {std::pair{QStringLiteral("paradox:"), Engine::Paradox},
                                         std::pair{QStringLiteral("dbase:"), Engine::DBase}}) {
        if (value.startsWith(prefix, Qt::CaseInsensitive)) {
            s.engine = engine;
            const QString folder = value.mid(prefix.size()).trimmed();
            s.tablesFolder = QDir::cleanPath(
                workingDirectory.absoluteFilePath(folder.isEmpty() ? QStringLiteral(".") : folder));
            if (QFileInfo(s.tablesFolder).isFile())
                throw Error(ErrorKind::Database,
                            Message(translatable("Connection",
                                                 "Cannot open %1: it is a file, not a folder. "
                                                 "After %2 write the folder that holds the "
                                                 "tables."),
                                    shownPath(s.tablesFolder),
                                    prefix.toStdString())); // narrow-path-ok: a message's text
            return true;
        }
    }
    if (value.isEmpty())
        return false;
    QString path = QDir::cleanPath(workingDirectory.absoluteFilePath(value));
    if (!QFileInfo::exists(path)) {
        // A table's file name in another letter case, as Windows would find it.
        const QFileInfo named(path);
        const QString found = findFileInAnyCase(named.absolutePath(), named.fileName());
        if (!found.isEmpty() && tableFormatOf(found))
            path = found;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        // Both kinds side by side: one set is most likely an old copy, and
        // only the planner knows which one is kept up to date.
        const auto holds = [&](tables::TableFormat format, const char* file) {
            const QString found = findFileInAnyCase(path, QString::fromLatin1(file));
            return !found.isEmpty() && tableFormatOf(found) == format;
        };
        if (holds(tables::TableFormat::Paradox, "catalog_ore.db")
            && holds(tables::TableFormat::DBase, "catalog_ore.dbf"))
            throw Error(
                ErrorKind::Database,
                Message(
                    translatable(
                        "Connection",
                        "Cannot open the folder %1: it holds both Paradox (CATALOG_ORE.DB) and dBASE "
                        "(CATALOG_ORE.DBF) tables of the teaching load. Say which to read in %2: %3 or %4."),
                    shownPath(path), settings::describe(settings::kConnection),
                    (QStringLiteral("paradox:") + value).toStdString(),
                    (QStringLiteral("dbase:") + value).toStdString()));
        const auto format = detectTablesFolder(path);
        if (!format)
            throw Error(
                ErrorKind::Database,
                Message(translatable("Connection",
                                     "Cannot open the folder %1: it holds no Paradox (CATALOG_ORE.DB) "
                                     "or dBASE (CATALOG_ORE.DBF) table of the teaching load."),
                        shownPath(path)));
        s.engine = engineOf(*format);
        s.tablesFolder = path;
        return true;
    }
    if (info.isFile()) {
        if (const auto format = tableFormatOf(path)) {
            s.engine = engineOf(*format);
            s.tablesFolder = info.absolutePath();
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<CodePage> parseCodePageSetting(const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const auto page = codePageNamed(trimmed.toStdString()))
        return page;
    throw Error(ErrorKind::Database,
                Message(translatable("Connection",
                                     "%1 says \"%2\", which is no code page this program reads "
                                     "tables in: write 852 (DOS), 1250 (Windows) or UTF-8, or "
                                     "nothing, to have each table's header or texts decide."),
                        settings::describe(settings::kCodePage), trimmed.toStdString()));
}

int ConnectionSettings::pgPort() const
{
    const auto port = pgAddress.value("port");
    return port ? std::stoi(*port) : -1;
}

QString ConnectionSettings::pgValue(std::string_view keyword) const
{
    return QString::fromStdString(pgAddress.value(keyword).value_or(std::string()));
}

Message ConnectionSettings::describe() const
{
    if (engine == Engine::Paradox || engine == Engine::DBase)
        return describeTablesFolder(
            engine == Engine::Paradox ? tables::TableFormat::Paradox : tables::TableFormat::DBase, tablesFolder);
    if (engine == Engine::SQLite)
        return Message(translatable("Connection", "the database file %1"),
                       shownPath(sqliteFile));
    Message where;
    if (!pgHost().isEmpty())
        where =
            Message(pgHost().toStdString() + (pgPort() > 0 ? ":" + std::to_string(pgPort()) : std::string()));
    else if (pgPort() > 0)
        where = Message(translatable("Connection", "the default host:%1"), pgPort());
    else
        where = Message(translatable("Connection", "the default host"));
    const std::string database = pgDatabase().toStdString();
    const std::string user = pgUser().toStdString();
    if (!database.empty() && !user.empty())
        return Message(translatable("Connection", "the PostgreSQL server at %1, database %2, user %3"), where,
                       database, user);
    if (!database.empty())
        return Message(translatable("Connection", "the PostgreSQL server at %1, database %2"), where,
                       database);
    if (!user.empty())
        return Message(translatable("Connection", "the PostgreSQL server at %1, user %2"), where, user);
    return Message(translatable("Connection", "the PostgreSQL server at %1"), where);
}

ConnectionSettings parseConnectionSetting(const QString& rawValue, const QDir& workingDirectory)
{
    const QString value = rawValue.trimmed();
    ConnectionSettings s;
    if (isPostgresAddress(value.toStdString())) {
        AddressReading reading = readPostgresAddress(value.toStdString());
        if (!reading.address)
            refuseSetting(reading.refusal);
        s.engine = ConnectionSettings::Engine::PostgreSQL;
        s.pgAddress = std::move(*reading.address);
        return s;
    }
    if (parseTablesFolderSetting(value, workingDirectory, s))
        return s;
    if (looksLikeAnotherKindOfAddress(value))
        refuseSetting(Message(translatable("Connection",
                                           "it is neither a database file nor a postgresql:// address. A "
                                           "PostgreSQL database is named as "
                                           "postgresql://user@host:port/database, without a password")));
    s.engine = ConnectionSettings::Engine::SQLite;
    const QString file = value.isEmpty() ? QString::fromLatin1(kDefaultDatabaseFile) : value;
    s.sqliteFile = QDir::cleanPath(workingDirectory.absoluteFilePath(file));
    return s;
}

namespace {

/// How often a server checks, while a statement of ours runs, that the program
/// is still connected: a poll of the connection each time, nothing more.
constexpr int kClientCheckIntervalMs = 2000;

} // namespace

std::string postgresServerOptions(int lockWaitMs)
{
    // Every transaction of the session is read-only: the tool never writes. A
    // statement that waits for another session's lock gives up in good time.
    return "-c default_transaction_read_only=on -c lock_timeout=" + std::to_string(lockWaitMs);
}

bool sessionIsReadOnly(QSqlDatabase& db)
{
    QSqlQuery check(db);
    const bool asked = check.exec(QStringLiteral(
        "select current_setting('default_transaction_read_only'), current_setting('transaction_read_only')"));
    return asked && check.next() && check.value(0).toString() == QLatin1String("on")
        && check.value(1).toString() == QLatin1String("on");
}

bool setUpServerSession(QSqlDatabase& db)
{
    // A statement whose program has gone (ended, or killed, while a cancel
    // was lost or could not reach the server) would otherwise run to its end:
    // the server notices a closed connection only when it next writes to it.
    // From PostgreSQL 14 on, the server looks now and then while a statement
    // runs, where its system can tell; an older server, or one that cannot,
    // refuses the setting, and the session goes on without it.
    QSqlQuery(db).exec(
        QStringLiteral("set client_connection_check_interval = %1").arg(kClientCheckIntervalMs));
    return sessionIsReadOnly(db);
}

void requireReadOnlySession(QSqlDatabase& db, const ConnectionSettings& settings)
{
    if (setUpServerSession(db))
        return;
    throw Error(ErrorKind::Database,
                Message(translatable("Connection",
                                     "Cannot open %1: the session could change the database "
                                     "(default_transaction_read_only or transaction_read_only is not "
                                     "on), and this program only reads."),
                        settings.describe()));
}

namespace {

void dropConnection(QSqlDatabase& db, const QString& connectionName)
{
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

bool nonEmptyFileAt(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace

bool sqliteFileInWalMode(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    return header.size() == 100 && header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
        && header[18] == 2 && header[19] == 2;
}

namespace {

/// Why the database could not be opened: a sentence of ours whose %1 is what
/// was tried, then its own arguments.
template <typename... Arguments>
Error openFailure(const ConnectionSettings& settings, Sentence sentence, Arguments&&... arguments)
{
    return Error(ErrorKind::Database, Message(sentence, settings.describe(), std::forward<Arguments>(arguments)...));
}

/// The engine's own words about why it could not open the database.
Error engineFailure(const ConnectionSettings& settings, const QString& reason)
{
    return openFailure(settings, translatable("Connection", "Cannot open %1: %2"), reason.toStdString());
}

/// Opens the connection, or removes it again and raises the engine's words.
QSqlDatabase openOrDrop(QSqlDatabase db, const QString& connectionName, const ConnectionSettings& settings)
{
    if (db.open())
        return db;
    const QString reason = db.lastError().text();
    dropConnection(db, connectionName);
    throw engineFailure(settings, reason);
}

void requireSqliteFile(const ConnectionSettings& settings)
{
    const QFileInfo info(settings.sqliteFile);
    if (!info.exists())
        throw openFailure(settings, translatable("Connection", "Cannot open %1: the file does not exist."));
    if (!info.isFile())
        throw openFailure(settings, translatable("Connection", "Cannot open %1: it is not a file."));
    // SQLite takes an empty file for an empty database, and the first query
    // would only say that a table is missing.
    if (info.size() == 0)
        throw openFailure(settings, translatable("Connection", "Cannot open %1: the file is empty."));
}

/// How Qt's driver is told to open an SQLite file.
struct SqliteOpening {
    QString databaseName;
    QString options;
};

/// A reader in write-ahead-log mode keeps its place in the -shm file beside
/// the database, and SQLite makes that file and a -wal file where they are
/// missing, and leaves them behind. Where both are missing no one has the
/// database open, and everything is in the file itself: it is then read
/// without locks or side files, and each read is checked afterwards against a
/// writer that came meanwhile (readUndisturbed). Where they exist, a writer is
/// at work and SQLite reads with it through them.
SqliteOpening sqliteOpening(const ConnectionSettings& settings, OpenedDatabase& opened)
{
    const QString& path = settings.sqliteFile;
    SqliteOpening opening{
        path, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(settings.lockWaitMs)};
    opened.walMode = sqliteFileInWalMode(path);
    if (!opened.walMode || QFileInfo::exists(path + QStringLiteral("-shm")))
        return opening;
    if (nonEmptyFileAt(path + QStringLiteral("-wal")))
        throw openFailure(
            settings,
            translatable("Connection",
                         "Cannot open %1: its last changes were never merged into it (%2-wal lies "
                         "beside it): a program stopped while writing to it, or holds it for "
                         "itself. Once no program writes to it, open it with one that can write "
                         "to it, for example sqlite3, which merges them; this program only reads."),
            QFileInfo(path).fileName().toStdString()); // narrow-path-ok: a message's text
    opening.databaseName =
        QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro&immutable=1");
    opening.options += QStringLiteral(";QSQLITE_OPEN_URI");
    opened.unlocked = true;
    return opening;
}

/// Why the schema of an SQLite file could not be read, in words that say what to do.
Error unreadableSqliteFile(const ConnectionSettings& settings, const OpenedDatabase& opened,
                           const std::string& reason, bool locked, bool wasCancelled)
{
    if (wasCancelled)
        return cancelled(CancelledOn::SQLite);
    const QString& path = settings.sqliteFile;
    const QString name = QFileInfo(path).fileName();
    // A writer at work holds the file for itself while it commits, and may
    // leave its journal beside it meanwhile: it is alive, and nothing needs
    // recovery.
    if (locked)
        return openFailure(settings,
                           translatable("Connection",
                                        "Cannot open %1: another program is writing to it. Try again when "
                                        "it has finished. (%2)"),
                           reason);
    if (!opened.walMode && nonEmptyFileAt(path + QStringLiteral("-journal")))
        return openFailure(
            settings,
            translatable("Connection",
                         "Cannot open %1: it needs recovery: a program stopped while writing to it "
                         "and left %2-journal beside it. Open it once with a program that can "
                         "write to it, for example sqlite3, which completes the recovery; this "
                         "program only reads. (%3)"),
            name.toStdString(), reason);
    if (opened.walMode)
        return openFailure(
            settings,
            translatable("Connection",
                         "Cannot open %1: SQLite cannot read it from here without writing beside "
                         "it (%2-shm). Copy the database into a folder you can write to, or ask "
                         "whoever keeps it to take it out of write-ahead-log mode (PRAGMA "
                         "journal_mode=DELETE). (%3)"),
            name.toStdString(), reason);
    return openFailure(settings, translatable("Connection", "Cannot open %1: %2"), reason);
}

/// SQLite opens any file lazily; reading the schema tells a database from
/// something else now rather than at the first query. Where it cannot be read,
/// the connection is removed and the reason raised.
void probeSqliteFile(QSqlDatabase& db, const QString& connectionName, const ConnectionSettings& settings,
                     const OpenedDatabase& opened, const std::atomic<bool>* cancel)
{
    QSqlQuery probe(db);
    bool read = false;
    {
        const CancelCheck check(db, cancel);
        read = probe.exec(QStringLiteral("select count(*) from sqlite_master"));
    }
    if (read)
        return;
    const std::string reason = probe.lastError().databaseText().toStdString();
    const bool locked = (probe.lastError().nativeErrorCode().toInt() & 0xff) == SQLITE_BUSY;
    probe = QSqlQuery();
    dropConnection(db, connectionName);
    throw unreadableSqliteFile(settings, opened, reason, locked, cancel && cancel->load());
}

OpenedDatabase openSqliteFile(const ConnectionSettings& settings, const QString& connectionName,
                              const std::atomic<bool>* cancel)
{
    OpenedDatabase opened;
    opened.engine = ConnectionSettings::Engine::SQLite;
    // Taken before the file is opened: any later change shows as a difference.
    opened.fileState = fileStateAt(pathFromQt(settings.sqliteFile));
    requireSqliteFile(settings);
    const SqliteOpening opening = sqliteOpening(settings, opened);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(opening.databaseName);
    db.setConnectOptions(opening.options);
    db = openOrDrop(db, connectionName, settings);
    probeSqliteFile(db, connectionName, settings, opened, cancel);
    opened.db = db;
    return opened;
}

OpenedDatabase openServer(const ConnectionSettings& settings, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    // The whole connection string in one piece, each value quoted: the driver
    // adds nothing of its own when host, database and user are left unset.
    std::string conninfo = postgresConninfo(settings.pgAddress, postgresServerOptions(settings.lockWaitMs));
#ifdef Q_OS_WIN
    conninfo += profileFilesLibpqCannotName(settings.pgAddress);
#endif
    db.setConnectOptions(QString::fromStdString(conninfo));
    db = openOrDrop(db, connectionName, settings);
    try {
        requireReadOnlySession(db, settings);
    } catch (...) {
        dropConnection(db, connectionName);
        throw;
    }
    OpenedDatabase opened;
    opened.engine = ConnectionSettings::Engine::PostgreSQL;
    opened.db = db;
    return opened;
}

} // namespace

OpenedDatabase openReadOnly(const ConnectionSettings& settings, const QString& connectionName,
                            const std::atomic<bool>* cancel)
{
    switch (settings.engine) {
    case ConnectionSettings::Engine::SQLite: return openSqliteFile(settings, connectionName, cancel);
    case ConnectionSettings::Engine::PostgreSQL: return openServer(settings, connectionName);
    case ConnectionSettings::Engine::Paradox:
    case ConnectionSettings::Engine::DBase: break;
    }
    throw openFailure(settings,
                      translatable("Connection",
                                   "Cannot open %1: a folder of tables is opened through its own "
                                   "in-memory copy."));
}

bool readUndisturbedAfter(const OpenedDatabase& opened, const QString& path)
{
    if (!opened.unlocked)
        return true;
    const auto now = fileStateAt(pathFromQt(path));
    return now && opened.fileState && *now == *opened.fileState
        && !QFileInfo::exists(path + QStringLiteral("-wal"))
        && !QFileInfo::exists(path + QStringLiteral("-shm"));
}

} // namespace plataora::db
