// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sample_schema.h"

#include "common/error.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace plataora::sample {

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

QStringList tableStatements(Engine engine)
{
    // SQLite stores hours as REAL; PostgreSQL keeps them exact to the hundredth.
    const QString hours = engine == Engine::Sqlite ? QStringLiteral("real") : QStringLiteral("numeric(6,2)");
    const QString totals = engine == Engine::Sqlite ? QStringLiteral("real") : QStringLiteral("numeric(8,2)");
    return {
        QStringLiteral("create table personal (legom integer primary key, nume varchar(100), "
                       "functdid varchar(30))"),
        QStringLiteral("create table posturi (legpost integer primary key, numarpost integer, "
                       "denpost varchar(30), acoperire varchar(2), legtit integer)"),
        QStringLiteral("create table catalog_ore (idcatalog integer primary key, legpost integer, "
                       "legdeclora integer, comasat varchar(1), an integer, sectia varchar(20), "
                       "semestrul integer, materia varchar(100), curs %1, seminar %1, laborator %1, "
                       "proiect %1, oreconv %2, formatia varchar(20), catedra varchar(60))")
            .arg(hours, totals),
    };
}

QStringList indexStatements()
{
    return {
        QStringLiteral("create index catalog_ore_legdeclora_idx on catalog_ore (legdeclora)"),
        QStringLiteral("create index catalog_ore_legpost_idx on catalog_ore (legpost)"),
        QStringLiteral("create index posturi_legtit_idx on posturi (legtit)"),
        QStringLiteral("create index personal_nume_idx on personal (nume)"),
    };
}

QStringList dropStatements()
{
    return {
        QStringLiteral("drop table if exists catalog_ore"),
        QStringLiteral("drop table if exists posturi"),
        QStringLiteral("drop table if exists personal"),
    };
}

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
    const Engine engine = engineOf(db);
    execAll(db, dropStatements());
    execAll(db, tableStatements(engine));
    if (indexes)
        execAll(db, indexStatements());
}

} // namespace plataora::sample
