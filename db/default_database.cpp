// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/default_database.h"

#include "db/cancelled.h"
#include "db/tables_folder.h"
#include "db/path_from_qt.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace plataora::db {

namespace {
QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("plataora-default-%1").arg(counter.fetchAndAddRelaxed(1));
}
/// A text or a blob in a column the reports add up or join on, which SQLite,
/// unlike the other engines, keeps as it was typed: the sum would count '2,5'
/// as 2 and 'doua' as 0, a join would lose the row, without a word. One scan
/// of each table, stopping at the first such value, which is named with where
/// to find it.
void refuseTextWhereNumbersBelong(QSqlDatabase& db, const QString& file, const CancelToken& token)
{
    const CancelCheck cancelCheck(db, token.flag());
    for (const TeachingLoadTable& table : teachingLoadTables()) {
        // Tables only: a view computes its rows, at a cost only its own query should pay.
        QSqlQuery kind(db);
        kind.prepare(QStringLiteral("select 1 from sqlite_master where type = 'table' and name = ? collate nocase"));
        kind.addBindValue(QString::fromLatin1(table.name));
        if (!kind.exec() || !kind.next())
            continue;
        QStringList columns;
        QStringList tests;
        for (const TeachingLoadColumn& column : table.columns) {
            if (!column.addedOrJoined)
                continue;
            columns.append(QString::fromLatin1(column.name));
            // Every number sorts before every text, every text before every
            // blob: cheaper than typeof() on each row.
            tests.append(QStringLiteral("%1 >= ''").arg(QString::fromLatin1(column.name)));
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // A missing table or column is the report queries' to name, in the engine's words.
        if (!q.exec(QStringLiteral("select rowid, %1 from %2 where %3 limit 1")
                        .arg(columns.join(QStringLiteral(", ")), QString::fromLatin1(table.name),
                             tests.join(QStringLiteral(" or "))))) {
            if (token.cancelled())
                throw cancelled(CancelledOn::SQLite);
            continue;
        }
        if (!q.next())
            continue;
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant value = q.value(c + 1);
            if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
                continue;
            const Message shown = value.typeId() == QMetaType::QString
                ? Message(value.toString().toStdString())
                : Message(translatable("Connection", "%1 bytes of binary data"), value.toByteArray().size());
            throw Error(
                ErrorKind::Database,
                Message(
                    translatable(
                        "Connection",
                        "Cannot use the database file %1: in its table %2, the row whose rowid is %3 holds "
                        "\"%4\" in the column %5, where the reports need a number. Correct it in the "
                        "program that keeps the database, then refresh."),
                    shownPath(file), table.name, q.value(0).toLongLong(), shown,
                    columns[c].toStdString())); // narrow-path-ok: a column's name
        }
    }
}

} // namespace

DefaultDatabase::DefaultDatabase() : name_(newConnectionName()) { }

DefaultDatabase::~DefaultDatabase() { reset(); }

QSqlDatabase DefaultDatabase::connection(const DatabaseSource& source, const CancelToken& token)
{
    if (tablesFolder_) {
        if (tablesLookedAt_ && QSqlDatabase::contains(name_)) {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen())
                return db;
        }
        QSqlDatabase db = tablesFolder_->connection(token);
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
    if (source.unreadable)
        std::rethrow_exception(source.unreadable);
    const DatabaseSetting& setting = source.setting;
    openedSource_ = source;
    ConnectionSettings settings = parseConnectionSetting(setting.connection, source.workingFolder);
    settings.lockWaitMs = lockWaitMs_;
    if (settings.engine == ConnectionSettings::Engine::Paradox
        || settings.engine == ConnectionSettings::Engine::DBase) {
        auto tables = std::make_unique<TablesFolder>(settings.engine == ConnectionSettings::Engine::Paradox
                                                         ? tables::TableFormat::Paradox
                                                         : tables::TableFormat::DBase,
                                                     settings.tablesFolder, name_,
                                                     parseCodePageSetting(setting.codePage));
        QSqlDatabase db = tables->connection(token);
        tablesFolder_ = std::move(tables);
        opened_ = OpenedDatabase();
        opened_.engine = settings.engine;
        tablesLookedAt_ = true;
        openFile_.clear();
        return db;
    }
    OpenedDatabase opened = openReadOnly(settings, name_, token.flag());
    QSqlDatabase db = opened.db;
    opened.db = QSqlDatabase(); // the registry alone keeps the connection
    opened_ = opened;
    openFile_ = settings.engine == ConnectionSettings::Engine::SQLite ? settings.sqliteFile : QString();
    checkedDataVersion_ = -1;
    return db;
}

void DefaultDatabase::checkNumbers(QSqlDatabase& db, const CancelToken& token)
{
    if (numbersChecked_ || openFile_.isEmpty())
        return;
    // Once per refresh, and a scan only where another connection changed the
    // file since the last one: PRAGMA data_version tells.
    QSqlQuery version(db);
    const qint64 now = version.exec(QStringLiteral("pragma data_version")) && version.next()
        ? version.value(0).toLongLong()
        : -2;
    version.finish();
    if (now < 0 || now != checkedDataVersion_)
        refuseTextWhereNumbersBelong(db, openFile_, token);
    checkedDataVersion_ = now;
    numbersChecked_ = true;
}

void DefaultDatabase::reopenIfReplaced(const DatabaseSource& source)
{
    // A new refresh: the tables' files are looked at again at their next use,
    // and a database file's numbers too, where it changed.
    tablesLookedAt_ = false;
    numbersChecked_ = false;
    // The settings file may since name another database (or folder of tables):
    // what it names now is what the planner means.
    if ((tablesFolder_ || QSqlDatabase::contains(name_)) && !(source == openedSource_)) {
        reset();
        return;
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
    tablesFolder_.reset();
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
    numbersChecked_ = false;
    checkedDataVersion_ = -1;
}

} // namespace plataora::db
