// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/scratch_database.h"

#include "tools/sample_schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>

namespace plataora::test {

namespace {

// Makes a database for one test and takes it away again, through Qt connections registered by
// name. A ScratchDatabase keeps its writer's name and looks the connection up when needed; on
// PostgreSQL a short-lived admin connection also creates the database at the start and drops it at
// the end. The fixture goes through the same writer: the tables first, then the rows. SQL and
// connection errors are recorded as test failures without an exception, so the code after them
// still runs.
std::atomic<int> counter{0};

// The process id keeps test programs that run side by side on one server apart, and the counter
// keeps names within a process apart. In process 4242 the first PostgreSQL ScratchDatabase takes
// writer_4242_0, plataora_4242_1 and admin_4242_2. Letters, digits and underscores let the name
// stand unquoted in SQL, so a prefix should be lower case and hold nothing else.
QString uniqueName(const char* prefix)
{
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetch_add(1));
}

// The handle is passed by value, but copies of a QSqlDatabase share one connection. The failure
// recorded here is not fatal: the caller goes on with its next statement.
void runOn(QSqlDatabase db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        ADD_FAILURE() << "SQL failed: " << statement.toStdString() << "\n"
                      << query.lastError().text().toStdString();
}

// The caller has to let go of the returned handle before it removes the connection by name, as Qt
// warns about a connection still in use.
QSqlDatabase maintenanceConnection(const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // A PostgreSQL session is tied to one database and cannot drop the one it is in, so creating
    // and dropping are done from a database that exists already. PGDATABASE names it where set.
    db.setDatabaseName(qEnvironmentVariable("PGDATABASE", QStringLiteral("plataora_test")));
    if (!db.open())
        ADD_FAILURE() << "cannot reach the test server: " << db.lastError().text().toStdString();
    return db;
}

} // namespace

const char* engineName(Engine engine) { return engine == Engine::SQLite ? "SQLite" : "PostgreSQL"; }

// The writer's name is taken in the initialiser list, ahead of the database's and the admin
// connection's. A failed open does not throw, so the object exists even then and its destructor
// cleans up.
ScratchDatabase::ScratchDatabase(Engine engine) : engine_(engine), writerName_(uniqueName("writer"))
{
    if (engine_ == Engine::SQLite) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writerName_);
        db.setDatabaseName(sqliteFile());
        if (!db.open())
            ADD_FAILURE() << db.lastError().text().toStdString();
        // SQLite creates the file on opening, so there is nothing to create through an admin
        // connection, and pgDatabase_ stays unset.
        return;
    }
    pgDatabase_ = uniqueName("plataora");
    const QString admin = uniqueName("admin");
    {
        QSqlDatabase db = maintenanceConnection(admin);
        // The name goes into the text because a database name cannot be a bound parameter.
        // PostgreSQL refuses this statement inside a transaction; no transaction is begun on this
        // connection.
        runOn(db, QStringLiteral("create database %1").arg(pgDatabase_));
    }
    // The block above has ended, and with it the last handle to the admin connection, so the name
    // can be removed without a warning.
    QSqlDatabase::removeDatabase(admin);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), writerName_);
    db.setDatabaseName(pgDatabase_);
    if (!db.open())
        ADD_FAILURE() << db.lastError().text().toStdString();
}

// The writer is closed before anything is deleted. On PostgreSQL the drop follows; on SQLite the
// file goes with dir_, which is destroyed after this body has run.
ScratchDatabase::~ScratchDatabase()
{
    {
        // The false asks for the connection as it is, without opening it if it is closed.
        QSqlDatabase db = QSqlDatabase::database(writerName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(writerName_);
    if (engine_ == Engine::PostgreSQL) {
        // A new name is drawn from the counter, as the constructor's admin connection has been
        // removed.
        const QString admin = uniqueName("admin");
        {
            QSqlDatabase db = maintenanceConnection(admin);
            // The program's own connections may still be open in the test.
            runOn(db, QStringLiteral("drop database if exists %1 with (force)").arg(pgDatabase_));
        }
        QSqlDatabase::removeDatabase(admin);
    }
}

// Each call returns another handle to the same connection. None may outlive the ScratchDatabase,
// whose destructor closes the connection and removes its name.
QSqlDatabase ScratchDatabase::writer() const { return QSqlDatabase::database(writerName_, false); }

// The statements run in list order, each committed by itself unless the caller has begun a
// transaction on the writer. One that fails leaves the effects of the others in place.
void ScratchDatabase::exec(const QStringList& statements) const
{
    for (const QString& statement : statements)
        runOn(writer(), statement);
}

QString ScratchDatabase::sqliteFile() const { return dir_.filePath(QStringLiteral("Ravelis.db")); }

QString ScratchDatabase::connectionSetting() const
{
    if (engine_ == Engine::SQLite)
        return {};
    // Host, port and user come from the engine's own environment (PGHOST...).
    return QStringLiteral("postgresql:///%1").arg(pgDatabase_);
}

// ASSERT_TRUE leaves this function alone, so a caller that must not go on without the file has to
// check for a fatal failure. Earlier contents are replaced whole, and the file is closed when the
// function returns.
void ScratchDatabase::writeSettings(const QByteArray& contents) const
{
    QFile file(dir_.filePath(QStringLiteral("Ravelis.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

void ScratchDatabase::createSchema() const
{
    QSqlDatabase db = writer();
    sample::createSchema(db, false);
}

// Expects a database without these tables, as it creates them before it fills them.
void insertReferenceFixture(const ScratchDatabase& db)
{
    db.createSchema();
    // Values go in by column position, so a change to the schema's column order has to be followed
    // here. Person 1 has entries 1, 2 and 3 on position 10: 2.5 + 4 + 3 = 9.5 hours, which merged
    // entry 10 would raise to 109.5. On position 20 the same person has 10.5 + 4 = 14.5. Position
    // 24 has no entry at all, so its holder, person 2, has a base-norm position without hours.
    // Entry 21 names position 77, which is in no row, so the schema must not enforce that
    // reference.
    db.exec({
        // Staff: a lower-case surname, an apostrophe, two people with one name,
        // diacritics, and one person without base-norm positions.
        QStringLiteral("insert into personal values (1, 'Popescu Ion', 'Prof.')"),
        QStringLiteral("insert into personal values (2, 'ionescu maria', 'Lect.')"),
        QStringLiteral("insert into personal values (3, 'O''Brien Sean', 'Asist.')"),
        QStringLiteral("insert into personal values (4, 'Marin Ana', 'Conf.')"),
        QStringLiteral("insert into personal values (5, 'Marin Ana', 'Lect.')"),
        QStringLiteral("insert into personal values (6, 'Ștefănescu Dan Ioan', null)"),
        // Positions: PO paid by the hour, NB part of a holder's base norm.
        QStringLiteral("insert into posturi values (10, 101, 'Prof.', 'PO', 0)"),
        QStringLiteral("insert into posturi values (11, 102, 'Lect.', 'PO', 0)"),
        QStringLiteral("insert into posturi values (20, 201, 'Prof.', 'NB', 1)"),
        QStringLiteral("insert into posturi values (21, 202, 'Asist.', 'NB', 3)"),
        QStringLiteral("insert into posturi values (22, 203, 'Conf.', 'NB', 4)"),
        QStringLiteral("insert into posturi values (23, 204, 'Lect.', 'NB', 5)"),
        QStringLiteral("insert into posturi values (24, 205, 'Lect.', 'NB', 2)"),
        QStringLiteral("insert into posturi values (99999, 999, 'Div.', 'NB', 1)"),
        // Catalogue: id, legpost, legdeclora, comasat, an, sectia, semestrul,
        // materia, curs, seminar, laborator, proiect, oreconv, formatia, catedra.
        QStringLiteral("insert into catalog_ore values (1, 10, 1, 'N', 1, 'CTI', 1, 'Analiza', 2, 1, 0, 0, "
                       "2.5, 'G1', 'Matematica')"),
        QStringLiteral("insert into catalog_ore values (2, 10, 1, 'N', 1, 'CTI', 2, 'Algebra', 2, 0, 0, 0, "
                       "4, 'G2', 'Matematica')"),
        QStringLiteral("insert into catalog_ore values (3, 10, 1, 'N', 2, 'IS', 1, 'Fizica', 2, 0, 0, 0, 3, "
                       "'G3', 'Fizica')"),
        QStringLiteral("insert into catalog_ore values (4, 11, 2, 'N', 3, 'IS', 1, 'Baze de date', 0, 0, 2, "
                       "0, 6, 'G4', 'Informatica')"),
        QStringLiteral("insert into catalog_ore values (5, 11, 3, null, 3, 'IS', 2, 'Retele', 0, 0, 2, 0, 7, "
                       "'G5', 'Informatica')"),
        QStringLiteral("insert into catalog_ore values (6, 11, 3, 'N', 3, 'IS', 2, 'Retele', 0, 0, 2, 0, 5, "
                       "'G6', 'Informatica')"),
        QStringLiteral("insert into catalog_ore values (7, 10, 4, 'N', 1, 'CTI', 1, 'Logica', 1, 1, 0, 0, "
                       "1.25, 'G1', 'Informatica')"),
        QStringLiteral("insert into catalog_ore values (8, 11, 5, 'N', 1, 'CTI', 1, 'Logica', 1, 1, 0, 0, 2, "
                       "'G2', 'Informatica')"),
        QStringLiteral("insert into catalog_ore values (9, 10, 6, 'N', 4, 'AIA', 1, 'Robotica', 2, 0, 2, 0, "
                       "8, 'G1', 'Automatica')"),
        // Merged entries count nowhere.
        QStringLiteral("insert into catalog_ore values (10, 10, 1, 'C', 1, 'CTI', 1, 'Analiza', 2, 1, 0, 0, "
                       "100, 'G1', 'Matematica')"),
        QStringLiteral("insert into catalog_ore values (11, 20, 1, 'C', 1, 'CTI', 1, 'Analiza', 2, 1, 0, 0, "
                       "100, 'G1', 'Matematica')"),
        QStringLiteral("insert into catalog_ore values (12, 10, 0, 'C', 1, 'CTI', 1, 'Analiza', 2, 1, 0, 0, "
                       "100, 'G1', 'Matematica')"),
        // Base-norm hours.
        QStringLiteral("insert into catalog_ore values (13, 20, 1, 'N', 1, 'CTI', 1, 'Analiza', 2, 0, 0, 0, "
                       "10.5, 'G1', 'Matematica')"),
        QStringLiteral("insert into catalog_ore values (14, 20, 1, 'N', 1, 'CTI', 2, 'Algebra', 2, 0, 0, 0, "
                       "4, 'G1', 'Matematica')"),
        QStringLiteral("insert into catalog_ore values (15, 99999, 1, 'N', 1, 'CTI', 2, 'Diverse', 2, 0, 0, "
                       "0, 50, 'G1', 'Matematica')"),
        QStringLiteral("insert into catalog_ore values (16, 21, 3, 'N', 2, 'IS', 1, 'Retele', 0, 2, 0, 0, "
                       "12, 'G2', 'Informatica')"),
        QStringLiteral("insert into catalog_ore values (17, 22, 4, 'N', 2, 'IS', 1, 'Logica', 0, 2, 0, 0, 8, "
                       "'G3', 'Informatica')"),
        QStringLiteral("insert into catalog_ore values (18, 23, 5, 'N', 2, 'IS', 1, 'Logica', 0, 2, 0, 0, 6, "
                       "'G4', 'Informatica')"),
        // Base-norm hours on someone else's position do not count for the holder.
        QStringLiteral("insert into catalog_ore values (19, 20, 2, 'N', 2, 'IS', 1, 'Analiza', 0, 2, 0, 0, "
                       "9, 'G4', 'Matematica')"),
        // Hours allocated to nobody, on an existing position and on a missing one.
        QStringLiteral("insert into catalog_ore values (20, 11, 0, 'N', 2, 'IS', 2, 'Grafica', 2, 0, 2, 0, "
                       "3.5, 'G7', 'Informatica')"),
        QStringLiteral("insert into catalog_ore values (21, 77, 0, 'N', 2, 'IS', 2, 'Grafica', 2, 0, 2, 0, "
                       "3.5, 'G7', 'Informatica')"),
        QStringLiteral("insert into catalog_ore values (22, 10, 0, null, 2, 'IS', 2, 'Grafica', 2, 0, 2, 0, "
                       "3.5, 'G7', 'Informatica')"),
    });
}

} // namespace plataora::test
