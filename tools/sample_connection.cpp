// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sample_connection.h"

#include "common/error.h"
#include "db/postgres_address.h"

#include <QByteArray>
#include <QSqlError>
#include <QSqlQuery>

namespace plataora::sample {

namespace {

// Walks the text once with a single index, taking key, '=' and value in turn, and returns the
// pairs in written order, duplicates included. Empty text gives an empty list. Spaces may surround
// the '=', and a backslash makes the next character literal, inside quotes or outside them.
QList<std::pair<QString, QString>> parseKeywords(const QString& text)
{
    QList<std::pair<QString, QString>> result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipSpaces = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    while (true) {
        skipSpaces();
        if (i >= n)
            break;
        const qsizetype keyStart = i;
        while (i < n && text[i] != u'=' && !text[i].isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart);
        skipSpaces();
        // A word with no '=' after it ends the parse here, and so does an '=' with no key before
        // it.
        if (i >= n || text[i] != u'=' || key.isEmpty())
            throw Error("malformed connection string near \"" + key.toStdString() + "\"");
        ++i;
        // Spaces after the '=' are skipped before the value starts, so an empty value has to be
        // written as ''. In "host= port=5433" the host becomes "port=5433".
        skipSpaces();
        QString value;
        if (i < n && text[i] == u'\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'\\' && i + 1 < n) {
                    value.append(text[i + 1]);
                    i += 2;
                } else if (text[i] == u'\'') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value.append(text[i++]);
                }
            }
            if (!closed)
                throw Error("unterminated quoted value in connection string for " + key.toStdString());
        } else {
            while (i < n && !text[i].isSpace()) {
                // A backslash at the very end of the text has nothing to escape and is kept as a
                // character.
                if (text[i] == u'\\' && i + 1 < n)
                    ++i;
                value.append(text[i++]);
            }
        }
        result.append({key, value});
    }
    return result;
}

QString quoted(QString value)
{
    // Backslashes are doubled first; the other way round, the ones put before quotes would be
    // doubled too. The value a'b\c becomes 'a\'b\\c'.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

} // namespace

QList<std::pair<QString, QString>> parseConninfo(const QString& conninfo)
{
    const QString text = conninfo.trimmed();
    const std::string utf8 = text.toStdString();
    if (!db::isPostgresAddress(utf8))
        return parseKeywords(text);
    // An address is read as the program reads its setting, by the same parser.
    const db::AddressReading reading = db::readPostgresAddress(utf8);
    if (!reading.address)
        throw Error("the postgresql:// address is not accepted: " + reading.refusal.english());
    QList<std::pair<QString, QString>> result;
    for (const db::AddressParameter& p : reading.address->parameters)
        result.append({QString::fromStdString(p.keyword), QString::fromStdString(p.value)});
    return result;
}

QSqlDatabase openSqlite(const QString& path, const QString& connectionName)
{
    // Qt replaces an existing connection of the same name, so two databases open at once need
    // different names.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw Error(ErrorKind::Database,
                    "cannot open " + path.toStdString() + ": " + db.lastError().text().toStdString());
    return db;
}

// Host, database, user, password and a numeric port go through the connection's own setters; other
// keywords are quoted again and passed as driver options, which libpq parses a second time. When
// one of the setter keywords is repeated, the later value wins.
QSqlDatabase openPostgres(const QString& conninfo, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    QStringList options;
    for (const auto& [key, value] : parseConninfo(conninfo)) {
        // A port that is not a plain number, such as the list "5432,5433" for several hosts, does
        // not fit setPort and goes into the options as text.
        bool numeric = false;
        const int port = value.toInt(&numeric);
        if (key == u"host")
            db.setHostName(value);
        else if (key == u"dbname")
            db.setDatabaseName(value);
        else if (key == u"user")
            db.setUserName(value);
        else if (key == u"password")
            db.setPassword(value);
        else if (key == u"port" && numeric)
            db.setPort(port);
        else if (value.contains(u';'))
            // The driver turns every ';' of its options into a separator.
            throw Error("connection option " + key.toStdString() + " cannot contain ';'");
        else
            options.append(key + u'=' + quoted(value));
    }
    db.setConnectOptions(options.join(u' '));
    if (!db.open())
        throw Error(ErrorKind::Database,
                    "cannot connect to PostgreSQL: " + db.lastError().text().toStdString());
    // Dropping tables that are not there yet is routine, not news.
    QSqlQuery(db).exec(QStringLiteral("set client_min_messages to warning"));
    return db;
}

} // namespace plataora::sample
