/*
 * Hands out one connection, opened on demand under a name of its own, until it is reset or found
 * closed. connection() first asks the legacy tables if there are any, then looks for an open
 * connection under the name, and only then reads the setting. Paradox and dBASE settings go
 * through LegacyTables, which gets the same connection name; the others go to openReadOnly().
 */
#include "data/default_database.h"

#include "data/legacy_tables.h"

#include <QAtomicInt>

namespace plataora::data {

namespace {
QString newConnectionName()
{
    // Qt keys its connections by name, so each instance needs a different one; the atomic counter
    // gives 0, 1, 2 even across threads.
    static QAtomicInt counter;
    return QStringLiteral("plataora-default-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

DefaultDatabase::DefaultDatabase(QDir workingDirectory, SettingReader readConnectionSetting)
    : workingDirectory_(std::move(workingDirectory)),
      readSetting_(std::move(readConnectionSetting)),
      name_(newConnectionName())
{
}

DefaultDatabase::~DefaultDatabase() { reset(); }

QSqlDatabase DefaultDatabase::connection()
{
    if (legacyTables_)
        return legacyTables_->connection();
    if (QSqlDatabase::contains(name_)) {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            return db;
        // The handle is emptied first, as removeDatabase() expects no QSqlDatabase object to be
        // using the connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    const QString setting = readSetting_ ? readSetting_() : QString();
    ConnectionSettings settings = parseConnectionSetting(setting, workingDirectory_);
    settings.sqliteBusyTimeoutMs = sqliteBusyTimeoutMs_;
    if (settings.engine == ConnectionSettings::Engine::Paradox
        || settings.engine == ConnectionSettings::Engine::DBase) {
        auto tables = std::make_unique<LegacyTables>(settings.engine == ConnectionSettings::Engine::Paradox
                                                         ? legacy::TableFormat::Paradox
                                                         : legacy::TableFormat::DBase,
                                                     settings.tablesFolder, name_);
        QSqlDatabase db = tables->connection();
        // Kept only once connection() has succeeded. If it throws, the local object goes away with
        // its connection, and the next call reads the setting again.
        legacyTables_ = std::move(tables);
        return db;
    }
    return openReadOnly(settings, name_);
}

void DefaultDatabase::reset()
{
    // The destructor of the legacy tables removes the connection itself, so the test below then
    // finds nothing left to close.
    legacyTables_.reset();
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

} // namespace plataora::data
