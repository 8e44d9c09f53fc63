// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/default_database.h"

#include "db/legacy_tables.h"
#include "db/path_from_qt.h"

#include <QAtomicInt>

namespace plataora::db {

namespace {
QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("plataora-default-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

DefaultDatabase::DefaultDatabase(QDir workingDirectory, SettingReader readConnectionSetting)
    : workingDirectory_(std::move(workingDirectory)), readSetting_(std::move(readConnectionSetting)),
      name_(newConnectionName())
{ }

DefaultDatabase::~DefaultDatabase() { reset(); }

QSqlDatabase DefaultDatabase::connection(const CancelToken& token)
{
    if (legacyTables_) {
        if (tablesLookedAt_ && QSqlDatabase::contains(name_)) {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen())
                return db;
        }
        QSqlDatabase db = legacyTables_->connection(token);
        tablesLookedAt_ = true;
        return db;
    }
    if (QSqlDatabase::contains(name_)) {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            return db;
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    const DatabaseSetting setting = readSetting_ ? readSetting_() : DatabaseSetting();
    openedSetting_ = setting;
    ConnectionSettings settings = parseConnectionSetting(setting.connection, workingDirectory_);
    settings.lockWaitMs = lockWaitMs_;
    if (settings.engine == ConnectionSettings::Engine::Paradox
        || settings.engine == ConnectionSettings::Engine::DBase) {
        auto tables = std::make_unique<LegacyTables>(settings.engine == ConnectionSettings::Engine::Paradox
                                                         ? legacy::TableFormat::Paradox
                                                         : legacy::TableFormat::DBase,
                                                     settings.tablesFolder, name_,
                                                     parseCodePageSetting(setting.codePage));
        QSqlDatabase db = tables->connection(token);
        legacyTables_ = std::move(tables);
        tablesLookedAt_ = true;
        openFile_.clear();
        return db;
    }
    OpenedDatabase opened = openReadOnly(settings, name_, token.flag());
    QSqlDatabase db = opened.db;
    opened.db = QSqlDatabase(); // the registry alone keeps the connection
    opened_ = opened;
    openFile_ = settings.engine == ConnectionSettings::Engine::SQLite ? settings.sqliteFile : QString();
    return db;
}

void DefaultDatabase::reopenIfReplaced()
{
    // A new refresh: the tables' files are looked at again at their next use.
    tablesLookedAt_ = false;
    // The settings file may since name another database (or folder of tables):
    // what it names now is what the planner means.
    if (legacyTables_ || QSqlDatabase::contains(name_)) {
        bool same = false;
        try {
            same = (readSetting_ ? readSetting_() : DatabaseSetting()) == openedSetting_;
        } catch (const std::exception&) {
            // Opening afresh reads the setting again and reports what is wrong.
        }
        if (!same) {
            reset();
            return;
        }
    }
    if (openFile_.isEmpty() || !QSqlDatabase::contains(name_))
        return;
    const auto now = fileStateAt(pathFromQt(openFile_));
    // A connection opened before the file went into (or out of)
    // write-ahead-log mode would read it in a way that leaves files behind.
    if (!now || !opened_.fileState || !now->sameFile(*opened_.fileState)
        || sqliteFileInWalMode(openFile_) != opened_.walMode)
        reset();
}

bool DefaultDatabase::readUndisturbed()
{
    if (openFile_.isEmpty() || readUndisturbedAfter(opened_, openFile_))
        return true;
    reset();
    return false;
}

void DefaultDatabase::reset()
{
    legacyTables_.reset();
    tablesLookedAt_ = false;
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    opened_ = OpenedDatabase();
    openFile_.clear();
}

} // namespace plataora::db
