// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sample_schema.h"

#include "common/error.h"
#include "db/teaching_load_tables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>

namespace plataora::sample {

// Asks the driver for the kind of engine it talks to, not for its name; the name only goes into
// the message. Any engine other than the two known ones throws, so callers never get a fallback
// dialect.
Engine engineOf(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (driver != nullptr) {
        switch (driver->dbmsType()) {
        case QSqlDriver::SQLite: return Engine::Sqlite;
        case QSqlDriver::PostgreSQL: return Engine::Postgres;
        default: break;
        }
    }
    throw Error(ErrorKind::Database, "unsupported database driver: " + db.driverName().toStdString());
}

namespace {

// Tells tableStatements() whether the key is already among the listed columns. The names are C
// strings, so strcmp is needed: == would compare addresses, not text.
bool keyIsAColumn(const db::TeachingLoadTable& table)
{
    return std::any_of(table.columns.begin(), table.columns.end(),
                       [&](const db::TeachingLoadColumn& c) { return std::strcmp(c.name, table.key) == 0; });
}

} // namespace

// Builds one "create table" for each table, in the order of teachingLoadTables(), and declares the
// key once in each. A key "id" missing from the columns is put first as "id integer primary key";
// one that is listed keeps its place and its own type.
QStringList tableStatements(Engine engine)
{
    QStringList statements;
    for (const db::TeachingLoadTable& table : db::teachingLoadTables()) {
        QStringList columns;
        if (!keyIsAColumn(table))
            columns.append(QStringLiteral("%1 integer primary key").arg(QLatin1String(table.key)));
        for (const db::TeachingLoadColumn& column : table.columns) {
            // SQLite stores hours as REAL; PostgreSQL keeps them exact to the hundredth.
            const char* type = engine == Engine::Postgres && column.serverType != nullptr ? column.serverType
                                                                                          : column.sqlType;
            // The third placeholder stays empty except for the key column. Passing all three
            // values in one arg() call replaces them in a single pass, so a percent sign inside a
            // value is not taken for a placeholder.
            columns.append(QStringLiteral("%1 %2%3").arg(
                QLatin1String(column.name), QLatin1String(type),
                std::strcmp(column.name, table.key) == 0 ? QStringLiteral(" primary key") : QString()));
        }
        statements.append(QStringLiteral("create table %1 (%2)")
                              .arg(QLatin1String(table.name), columns.join(QStringLiteral(", "))));
    }
    return statements;
}

// Uses sqlType throughout, never serverType, so the text does not depend on an engine and needs no
// connection.
QString columnsDescription()
{
    QJsonArray tables;
    for (const db::TeachingLoadTable& table : db::teachingLoadTables()) {
        QJsonArray columns;
        for (const db::TeachingLoadColumn& column : table.columns)
            columns.append(QJsonObject{{QStringLiteral("name"), QLatin1String(column.name)},
                                       {QStringLiteral("type"), QLatin1String(column.sqlType)},
                                       {QStringLiteral("width"), column.width()}});
        tables.append(QJsonObject{{QStringLiteral("name"), QLatin1String(table.name)},
                                  {QStringLiteral("key"), QLatin1String(table.key)},
                                  {QStringLiteral("columns"), columns}});
    }
    return QString::fromUtf8(QJsonDocument(tables).toJson(QJsonDocument::Compact));
}

QStringList indexStatements()
{
    // A key's index is its primary key's.
    QStringList statements;
    for (const db::TeachingLoadTable& table : db::teachingLoadTables())
        for (const char* column : table.indexed)
            if (std::strcmp(column, table.key) != 0)
                statements.append(QString::fromStdString(db::indexStatement(table, column)));
    return statements;
}

// Walks the tables backwards, so the one created last is dropped first. "if exists" lets the same
// list run on an empty database.
QStringList dropStatements()
{
    QStringList statements;
    const auto& tables = db::teachingLoadTables();
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        statements.append(QStringLiteral("drop table if exists %1").arg(QLatin1String(table->name)));
    return statements;
}

// Runs the statements in order and stops at the first that fails, naming it in the Error along
// with the engine's own text. It opens no transaction, so undoing the earlier statements is up to
// the caller.
void execAll(QSqlDatabase& db, const QStringList& statements)
{
    QSqlQuery query(db);
    for (const QString& statement : statements) {
        if (!query.exec(statement))
            throw Error(ErrorKind::Database,
                        QStringLiteral("%1: %2").arg(statement, query.lastError().text()).toStdString());
    }
}

void createSchema(QSqlDatabase& db, bool indexes)
{
    // Comes before the drops, so an unsupported driver throws while the old tables are still
    // there.
    const Engine engine = engineOf(db);
    execAll(db, dropStatements());
    execAll(db, tableStatements(engine));
    if (indexes)
        execAll(db, indexStatements());
}

} // namespace plataora::sample
