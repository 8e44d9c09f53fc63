#include "tools/sample_connection.h"

#include "common/error.h"

#include <QByteArray>
#include <QSqlError>
#include <QSqlQuery>

namespace plataora::sample {

namespace {

QString percentDecoded(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

QList<std::pair<QString, QString>> parseUri(const QString& uri, qsizetype schemeLength)
{
    QList<std::pair<QString, QString>> result;
    QString rest = uri.mid(schemeLength);

    QString query;
    if (const qsizetype q = rest.indexOf(u'?'); q >= 0) {
        query = rest.mid(q + 1);
        rest.truncate(q);
    }
    QString authority = rest;
    QString path;
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        authority = rest.left(slash);
        path = rest.mid(slash + 1);
    }
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(u':');
        const QString user = colon >= 0 ? userInfo.left(colon) : userInfo;
        if (!user.isEmpty())
            result.append({QStringLiteral("user"), percentDecoded(user)});
        if (colon >= 0)
            result.append({QStringLiteral("password"), percentDecoded(userInfo.mid(colon + 1))});
    }
    if (!authority.isEmpty()) {
        QStringList hosts;
        QStringList ports;
        for (const QString& address : authority.split(u',')) {
            QString host = address;
            QString port;
            if (address.startsWith(u'[')) {
                const qsizetype close = address.indexOf(u']');
                if (close < 0)
                    throw Error("malformed address in connection URI: " + address.toStdString());
                host = address.mid(1, close - 1);
                if (address.mid(close + 1).startsWith(u':'))
                    port = address.mid(close + 2);
            } else if (const qsizetype colon = address.lastIndexOf(u':'); colon >= 0) {
                host = address.left(colon);
                port = address.mid(colon + 1);
            }
            hosts.append(percentDecoded(host));
            ports.append(port);
        }
        if (!hosts.join(QString()).isEmpty())
            result.append({QStringLiteral("host"), hosts.join(u',')});
        if (!ports.join(QString()).isEmpty())
            result.append({QStringLiteral("port"), ports.join(u',')});
    }
    if (!path.isEmpty())
        result.append({QStringLiteral("dbname"), percentDecoded(path)});
    if (!query.isEmpty()) {
        for (const QString& item : query.split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype eq = item.indexOf(u'=');
            if (eq <= 0)
                throw Error("malformed parameter in connection URI: " + item.toStdString());
            result.append({percentDecoded(item.left(eq)), percentDecoded(item.mid(eq + 1))});
        }
    }
    return result;
}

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
        if (i >= n || text[i] != u'=' || key.isEmpty())
            throw Error("malformed connection string near \"" + key.toStdString() + "\"");
        ++i;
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
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

} // namespace

QList<std::pair<QString, QString>> parseConninfo(const QString& conninfo)
{
    const QString text = conninfo.trimmed();
    for (const QString& scheme : {QStringLiteral("postgresql://"), QStringLiteral("postgres://")}) {
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return parseUri(text, scheme.size());
    }
    return parseKeywords(text);
}

QSqlDatabase openSqlite(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw DatabaseError("cannot open " + path.toStdString() + ": " + db.lastError().text().toStdString());
    return db;
}

QSqlDatabase openPostgres(const QString& conninfo, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    QStringList options;
    for (const auto& [key, value] : parseConninfo(conninfo)) {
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
        throw DatabaseError("cannot connect to PostgreSQL: " + db.lastError().text().toStdString());
    // Dropping tables that are not there yet is routine, not news.
    QSqlQuery(db).exec(QStringLiteral("set client_min_messages to warning"));
    return db;
}

} // namespace plataora::sample
