/*
 * Turns the text of the database setting into ConnectionSettings and opens a read-only Qt SQL
 * connection from them. The setting is parsed first, by its scheme, into either a server's parts
 * or an absolute SQLite path; opening then uses only those fields. Refused settings and failed
 * opens are reported as DatabaseError, worded without the raw setting. The state shared between
 * calls is Qt's registry of connections, keyed by the connection name, so each failure after
 * registering takes the name out again.
 */
#include "data/connection.h"

#include "common/error.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace plataora::data {

namespace {

QString settingsFileName()
{
    return QString::fromUtf8(settings::kFileName.data(), static_cast<qsizetype>(settings::kFileName.size()));
}

QString passwordFileHint()
{
#ifdef Q_OS_WIN
    return QStringLiteral("%APPDATA%\\postgresql\\pgpass.conf");
#else
    return QStringLiteral("~/.pgpass");
#endif
}

// The message names the settings file but never quotes the setting, so the password does not
// travel on into logs or dialogs.
[[noreturn]] void refusePassword()
{
    throw DatabaseError(QStringLiteral(
        "The database setting in %1 contains a password. Passwords are not kept in "
        "the settings file: remove it and put it in PostgreSQL's password file (%2) or the "
        "PGPASSWORD environment variable.")
                            .arg(settingsFileName(), passwordFileHint())
                            .toStdString());
}

// The scheme may be in any case because the address is taken apart here and never handed to libpq
// whole.
bool isPostgresUri(const QString& value)
{
    return value.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
        || value.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

// An empty value must be quoted too, as '', or the keyword would have nothing after its equals
// sign.
QString quotedOption(const QString& value)
{
    // libpq's keyword=value syntax: quote values with blanks or quotes in them.
    if (!value.isEmpty() && !value.contains(QLatin1Char(' ')) && !value.contains(QLatin1Char('\''))
        && !value.contains(QLatin1Char('\\')) && !value.contains(QLatin1Char(';')))
        return value;
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
    // added for the quotes would be doubled as well. O'Neil becomes 'O\'Neil'.
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    escaped.replace(QStringLiteral("'"), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// Applied to parts already split off, so an encoded separator is plain data: %40 in a user name
// yields @ without ending the user part.
QString percentDecoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

[[noreturn]] void refuseAddress()
{
    throw DatabaseError(
        QStringLiteral("The database setting in %1 is not a valid postgresql:// address.")
            .arg(settingsFileName())
            .toStdString());
}

// postgresql://[user[:password]@][host][:port][/dbname][?key=value&...], as libpq
// reads it; parsed here so that a password can be refused before anything
// else sees it, and so that a socket folder may stand for the host.
ConnectionSettings parsePostgresUri(const QString& value)
{
    ConnectionSettings s;
    s.engine = ConnectionSettings::Engine::PostgreSQL;
    QString rest = value.mid(value.indexOf(QStringLiteral("://")) + 3);

    QString queryPart;
    // The query is cut off first so that a slash, colon or @ in its values cannot be mistaken for
    // part of the address.
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        queryPart = rest.mid(q + 1);
        rest.truncate(q);
    }
    QString authority = rest;
    // A socket folder has to be written encoded, since the first plain slash ends the host: in
    // %2Fvar%2Frun/db the host is /var/run and the database db.
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
        authority = rest.left(slash);
        s.pgDatabase = percentDecoded(rest.mid(slash + 1));
    }
    // The last @ is the separator, so in ana:p@x@host everything before host counts as user
    // information and the password is still noticed.
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        // Checked before decoding: a plain colon means a password follows, while %3A is just a
        // character of the user name.
        if (userInfo.contains(QLatin1Char(':')))
            refusePassword();
        s.pgUser = percentDecoded(userInfo);
    }
    QString host = authority;
    // Brackets keep the colons of an IPv6 address apart from the port's: [::1]:5433 gives the host
    // ::1 and the remainder :5433, whose digits become the port.
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close < 0)
            refuseAddress();
        const QString after = host.mid(close + 1);
        host = host.mid(1, close - 1);
        if (after.startsWith(QLatin1Char(':')))
            authority = after;
        else
            authority.clear();
        if (!authority.isEmpty()) {
            bool ok = false;
            s.pgPort = authority.mid(1).toInt(&ok);
            if (!ok)
                refuseAddress();
        }
    } else if (const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
               colon >= 0 && !host.contains(QLatin1Char(','))) {
        // db.local:5433 gives port 5433 and leaves db.local as the host; a port that is not a
        // number refuses the whole address.
        bool ok = false;
        s.pgPort = host.mid(colon + 1).toInt(&ok);
        if (!ok)
            refuseAddress();
        host.truncate(colon);
    }
    s.pgHost = percentDecoded(host);

    QStringList options;
    // Query values are applied last, so ?host= or ?dbname= replaces what the address itself gave.
    // A key without an equals sign counts as having an empty value.
    for (const QString& pair : queryPart.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // Decoding and lower-casing come before the comparisons, so PassWord and passw%6Frd are
        // both refused as password.
        const QString key = percentDecoded(eq < 0 ? pair : pair.left(eq)).trimmed().toLower();
        const QString raw = eq < 0 ? QString() : percentDecoded(pair.mid(eq + 1));
        if (key == QLatin1String("password"))
            refusePassword();
        if (key == QLatin1String("host"))
            s.pgHost = raw;
        else if (key == QLatin1String("port"))
            s.pgPort = raw.toInt();
        else if (key == QLatin1String("dbname"))
            s.pgDatabase = raw;
        else if (key == QLatin1String("user"))
            s.pgUser = raw;
        else if (key == QLatin1String("options"))
            s.pgServerOptions = raw;
        else
            options.append(key + QLatin1Char('=') + quotedOption(raw));
    }
    s.pgOptions = options.join(QLatin1Char(';'));
    return s;
}

} // namespace

// The further options and the server options are left out of the text. A port of 0 or below means
// the default and is not shown.
QString ConnectionSettings::describe() const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("the database file %1").arg(QDir::toNativeSeparators(sqliteFile));
    QString where = pgHost.isEmpty() ? QStringLiteral("the default host") : pgHost;
    if (pgPort > 0)
        where += QLatin1Char(':') + QString::number(pgPort);
    QString text = QStringLiteral("the PostgreSQL server at %1").arg(where);
    if (!pgDatabase.isEmpty())
        text += QStringLiteral(", database %1").arg(pgDatabase);
    if (!pgUser.isEmpty())
        text += QStringLiteral(", user %1").arg(pgUser);
    return text;
}

ConnectionSettings parseConnectionSetting(const QString& rawValue, const QDir& workingDirectory)
{
    const QString value = rawValue.trimmed();
    if (isPostgresUri(value))
        return parsePostgresUri(value);
    ConnectionSettings s;
    s.engine = ConnectionSettings::Engine::SQLite;
    const QString file = value.isEmpty() ? QString::fromLatin1(kDefaultDatabaseFile) : value;
    // Relative paths are resolved here, once: ../data/x.db in /srv/app becomes /srv/data/x.db, and
    // a later change of the current directory has no effect. An absolute path keeps its place.
    s.sqliteFile = QDir::cleanPath(workingDirectory.absoluteFilePath(file));
    return s;
}

// On success the connection stays registered under its name, and the returned object is a handle
// to it. On failure the name is free to be used again.
QSqlDatabase openReadOnly(const ConnectionSettings& settings, const QString& connectionName)
{
    // Both texts go into one arg call, so a file name that happens to contain %2 is not filled in
    // with the reason.
    const auto fail = [&](const QString& reason) -> DatabaseError {
        return DatabaseError(QStringLiteral("Cannot open %1: %2")
                                 .arg(settings.describe(), reason)
                                 .toStdString());
    };

    if (settings.engine == ConnectionSettings::Engine::SQLite) {
        // These checks run before anything is registered, so their failures need no cleanup.
        const QFileInfo info(settings.sqliteFile);
        if (!info.exists())
            throw fail(QStringLiteral("the file does not exist."));
        if (!info.isFile())
            throw fail(QStringLiteral("it is not a file."));
        // SQLite takes an empty file for an empty database, and the first query
        // would only say that a table is missing.
        if (info.size() == 0)
            throw fail(QStringLiteral("the file is empty."));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(settings.sqliteFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(settings.sqliteBusyTimeoutMs));
        if (!db.open()) {
            // The reason is copied while the connection still exists. The handle is then dropped
            // before removeDatabase, because Qt warns about a connection that is still in use.
            const QString reason = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw fail(reason);
        }
        // SQLite opens any file lazily; reading the schema tells a database from
        // something else now rather than at the first query.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            // Order matters: read the error, release the query that holds the connection, close,
            // drop the handle, and only then remove the name.
            const QString reason = probe.lastError().databaseText();
            probe = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw fail(reason);
        }
        return db;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    // Unset parts are not passed on, which leaves libpq to its own defaults and environment
    // variables.
    if (!settings.pgHost.isEmpty())
        db.setHostName(settings.pgHost);
    if (settings.pgPort > 0)
        db.setPort(settings.pgPort);
    if (!settings.pgDatabase.isEmpty())
        db.setDatabaseName(settings.pgDatabase);
    if (!settings.pgUser.isEmpty())
        db.setUserName(settings.pgUser);
    // Every transaction of the session is read-only: the tool never writes.
    QString serverOptions = QStringLiteral("-c default_transaction_read_only=on");
    if (!settings.pgServerOptions.isEmpty())
        serverOptions += QLatin1Char(' ') + settings.pgServerOptions;
    // The value contains blanks, so it always comes out quoted: options='-c
    // default_transaction_read_only=on'. Unquoted, it would end at the first blank. Server options
    // from the address are merged into this one keyword rather than given as a second one.
    QString options = QStringLiteral("options=") + quotedOption(serverOptions);
    if (!settings.pgOptions.isEmpty())
        options += QLatin1Char(';') + settings.pgOptions;
    db.setConnectOptions(options);
    if (!db.open()) {
        const QString reason = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw fail(reason);
    }
    return db;
}

} // namespace plataora::data
