// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/tools/sample_test_support.h"

#include "common/error.h"
#include "tools/sample_connection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace plataora::sample {

// Gives the sample generator's tests their databases and the means to compare them. A Scratch
// hands out SQLite files in a temporary folder, or PostgreSQL schemas made over one admin
// connection, and clears them away when it is destroyed. A test fills such a database and reads it
// back through rows, contentHashes or secondaryIndexes, which turn SQL errors into Error.
// PerEngine makes the Scratch in SetUp, so scratch() may be used only after that.
void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::Sqlite ? "sqlite" : "postgres"); }

} // namespace plataora::sample

namespace plataora::sample::test {

namespace {

// Qt registers connections by name for the whole process, and adding a name already in use
// replaces the older connection. All Scratch objects share this counter, so no two take the same
// name.
int nextConnection = 0;

// Columns that hold hours: compared as numbers, not as each engine prints them.
const std::set<QString> hourColumns{QStringLiteral("curs"), QStringLiteral("seminar"),
                                    QStringLiteral("laborator"), QStringLiteral("proiect"),
                                    QStringLiteral("oreconv")};

// The SQL drivers are plugins, which want an application object.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Qt allows one application object per process. Where one exists already, app_ stays null
        // and TearDown leaves the other alone.
        if (QCoreApplication::instance() == nullptr)
            app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // QCoreApplication keeps referring to argc and argv as long as it lives, so they are members,
    // declared before app_ and destroyed after it.
    int argc_ = 1;
    char name_[12] = "tools_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

// GoogleTest takes ownership of the environment, so nothing deletes it here. It has to be
// registered before the tests are run, which initialising a global does.
[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Sqlite ? "sqlite" : "postgres";
}

Scratch::Scratch(Engine engine) : engine_(engine)
{
    // The admin connection stays open for the life of the Scratch, since it both creates and drops
    // the schemas. SQLite needs none, and admin_ stays an empty handle.
    if (engine_ == Engine::Postgres) {
        const QString name = QStringLiteral("tools-admin-%1").arg(++nextConnection);
        admin_ = openPostgres(QString(), name);
        connections_.push_back(name);
    }
}

Scratch::~Scratch()
{
    // The order matters: the schemas go while the admin connection is still open, and admin_ then
    // lets go of its connection, because removeDatabase warns about one that a handle still refers
    // to.
    for (const QString& schema : schemas_)
        QSqlQuery(admin_).exec(QStringLiteral("drop schema if exists %1 cascade").arg(schema));
    admin_ = QSqlDatabase();
    for (const QString& name : connections_) {
        // The false keeps Qt from opening a closed connection just to close it. The temporary
        // handle is gone at the end of this statement, before the name is removed.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

static QString schemaName(const QString& tag)
{
    // The process id keeps test programs running side by side apart: tag first1 in process 4711
    // gives tools_4711_first1. The name goes into SQL unquoted, so a tag has to be made of plain
    // identifier characters.
    return QStringLiteral("tools_%1_%2").arg(QCoreApplication::applicationPid()).arg(tag);
}

QSqlDatabase Scratch::open(const QString& tag)
{
    const QString name = QStringLiteral("tools-%1").arg(++nextConnection);
    // Noted before opening, so that the destructor also removes a connection whose opening throws.
    connections_.push_back(name);
    if (engine_ == Engine::Sqlite)
        return openSqlite(dir_.filePath(tag + QStringLiteral(".db")), name);

    const QString schema = schemaName(tag);
    QSqlQuery create(admin_);
    if (!create.exec(QStringLiteral("create schema %1").arg(schema)))
        throw Error(ErrorKind::Database, create.lastError().text().toStdString());
    // Noted only once the schema is made, so the destructor drops none that this object failed to
    // create.
    schemas_.push_back(schema);
    QSqlDatabase db = openPostgres(QString(), name);
    // The search path belongs to one session, so unqualified table names on this connection
    // resolve to the schema while the admin connection is unaffected.
    QSqlQuery(db).exec(QStringLiteral("set search_path to %1").arg(schema));
    return db;
}

QStringList Scratch::programTarget(const QString& tag) const
{
    // Builds the same file path or schema name as open() does for the tag, but creates nothing
    // itself.
    if (engine_ == Engine::Sqlite)
        return {QStringLiteral("--sqlite"), dir_.filePath(tag + QStringLiteral(".db"))};
    return {QStringLiteral("--postgres"), QStringLiteral("options='-c search_path=%1'").arg(schemaName(tag))};
}

std::vector<QVariantList> rows(QSqlDatabase& db, const QString& sql, const QVariantMap& bindings)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw Error(ErrorKind::Database,
                    (sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    // Callers give names without the colon: the key legom binds the placeholder :legom.
    for (auto it = bindings.begin(); it != bindings.end(); ++it)
        query.bindValue(u':' + it.key(), it.value());
    if (!query.exec())
        throw Error(ErrorKind::Database,
                    (sql + QStringLiteral(": ") + query.lastError().text()).toStdString());
    std::vector<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.value(i));
        result.push_back(row);
    }
    return result;
}

QMap<QString, QString> contentHashes(QSqlDatabase& db)
{
    static const std::pair<const char*, const char*> tables[] = {
        {"personal", "legom"}, {"posturi", "legpost"}, {"catalog_ore", "idcatalog"}};
    QMap<QString, QString> hashes;
    for (const auto& [table, key] : tables) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // Without a fixed order, equal tables could return their rows differently and hash
        // differently.
        if (!query.exec(QStringLiteral("select * from %1 order by %2").arg(table, key)))
            throw Error(ErrorKind::Database, query.lastError().text().toStdString());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        while (query.next()) {
            const QSqlRecord record = query.record();
            QStringList fields;
            for (int i = 0; i < record.count(); ++i) {
                const QVariant v = query.value(i);
                // Null is tested first, since it would otherwise turn into empty text or 0.00 and
                // hash like a real value. Hours of 1.5 become 1.50 on either engine.
                if (v.isNull())
                    fields.append(QStringLiteral("\\N"));
                else if (hourColumns.contains(record.fieldName(i)))
                    fields.append(QString::number(v.toDouble(), 'f', 2));
                else
                    fields.append(v.toString());
            }
            // The tab and the newline mark where fields and rows end, so "ab", "c" does not hash
            // like "a", "bc".
            hash.addData(fields.join(u'\t').toUtf8().append('\n'));
        }
        hashes.insert(QString::fromUtf8(table), QString::fromLatin1(hash.result().toHex()));
    }
    return hashes;
}

std::vector<std::pair<QString, QString>> secondaryIndexes(QSqlDatabase& db)
{
    // SQLite keeps no SQL text for the indexes it makes itself for keys. PostgreSQL ends the
    // default names of primary key indexes in pkey, and current_schema() leaves out other tests'
    // schemas.
    const QString sql = engineOf(db) == Engine::Sqlite
        ? QStringLiteral("select tbl_name, sql from sqlite_master where type = 'index' and sql is not null")
        : QStringLiteral("select tablename, indexdef from pg_indexes "
                         "where schemaname = current_schema() and indexname not like '%pkey'");
    // Takes a lone column name in parentheses: "... on personal (nume)" gives nume. An index over
    // several columns does not match and gives an empty name.
    static const QRegularExpression column(QStringLiteral("\\(\\s*(\\w+)\\s*\\)"));
    std::vector<std::pair<QString, QString>> result;
    for (const QVariantList& row : rows(db, sql))
        result.emplace_back(row[0].toString(), column.match(row[1].toString()).captured(1));
    std::sort(result.begin(), result.end());
    return result;
}

void PerEngine::SetUp()
{
    // Has to come before the Scratch, whose constructor connects to PostgreSQL at once.
    PLATAORA_SKIP_UNLESS_POSTGRES_FOR(GetParam() == Engine::Postgres);
    scratch_ = std::make_unique<Scratch>(GetParam());
}

} // namespace plataora::sample::test
