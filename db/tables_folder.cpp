// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/tables_folder.h"

#include "common/error.h"
#include "db/cancelled.h"
#include "db/paged_file_source.h"
#include "db/path_from_qt.h"
#include "db/row_inserter.h"
#include "db/table_detection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace plataora::db {

namespace {

[[noreturn]] void raise(Message message) { throw Error(ErrorKind::Database, std::move(message)); }

/// The engine's, the system's or Qt's own words.
[[noreturn]] void raise(const QString& message) { raise(Message(message.toStdString())); }

/// A cancelled read stops as SQLite stops a statement: the copy is an SQLite
/// database, and the reading is part of the statement.
void stopIfCancelled(const CancelToken& token)
{
    if (token.cancelled())
        throw cancelled(CancelledOn::SQLite);
}

void exec(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement))
        raise(query.lastError().text());
}

} // namespace

Message describeTablesFolder(tables::TableFormat format, const QString& folder)
{
    return Message(translatable("TablesFolder", "the %1 folder %2"), tables::formatName(format),
                   shownPath(folder));
}

TablesFolder::TablesFolder(tables::TableFormat format, QString folder, QString connectionName,
                           std::optional<CodePage> codePage)
    : format_(format), folder_(std::move(folder)), connectionName_(std::move(connectionName)),
      codePage_(codePage)
{ }

TablesFolder::~TablesFolder()
{
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

Message TablesFolder::describeFolder() const { return describeTablesFolder(format_, folder_); }

TablesFolder::TableFiles TablesFolder::locate(const char* name) const
{
    const QString table = QString::fromLatin1(name);
    TableFiles files;
    const QString fileName = table + QLatin1Char('.') + tableExtension(format_);
    // Windows sees one file where a Linux or a Samba share holds two names that
    // differ only in letter case: which of them is the table, only the planner knows.
    QStringList names = {fileName};
    for (const QString& extension : memoExtensions(format_))
        names.append(table + QLatin1Char('.') + extension);
    for (const QString& name : names) {
        const QStringList twins = filesInAnyCase(folder_, name);
        if (twins.size() > 1)
            raise(Message(translatable("TablesFolder",
                                       "%1 holds two files of the table %2 whose names differ only in letter "
                                       "case, %3 and %4: Windows would see only one of them. Keep the one "
                                       "that is up to date, move the other out of the folder, then refresh."),
                          describeFolder(), table.toUpper().toStdString(), // narrow-path-ok: a message's text
                          QFileInfo(twins[0]).fileName().toStdString(), // narrow-path-ok: a message's text
                          QFileInfo(twins[1]).fileName().toStdString())); // narrow-path-ok: a message's text
    }
    files.tablePath = findFileInAnyCase(folder_, fileName);
    if (files.tablePath.isEmpty())
        raise(Message(translatable("TablesFolder", "no such table: %1 (there is no %2 in %3)"),
                      table.toStdString(), fileName.toUpper().toStdString(), describeFolder()));
    for (const QString& extension : memoExtensions(format_)) {
        files.memoPath = findFileInAnyCase(folder_, table + QLatin1Char('.') + extension);
        if (!files.memoPath.isEmpty())
            break;
    }
    return files;
}

template <typename Reading>
auto TablesFolder::counted(Reading&& reading)
{
    struct AfterRead {
        TablesFolder& tables;
        ~AfterRead()
        {
            if (tables.afterRead_)
                tables.afterRead_(++tables.reads_);
        }
    } afterRead{*this};
    return reading();
}

TablesFolder::FilesRead TablesFolder::readChanged(QSqlDatabase& db, const CancelToken& token)
{
    FilesRead read;
    if (!QFileInfo(folder_).isDir())
        raise(Message(translatable("TablesFolder", "Cannot open %1: the folder does not exist."),
                      describeFolder()));
    const auto& specs = teachingLoadTables();
    for (std::size_t t = 0; t < specs.size(); ++t) {
        stopIfCancelled(token);
        TableFiles files = locate(specs[t].name);
        const TableFiles* before = hasLoaded_ ? &loaded_[t] : nullptr;
        if (before != nullptr && before->tablePath == files.tablePath && before->memoPath == files.memoPath) {
            // The same bytes as last time need no copying again; a digest of
            // them is all that is kept, never the bytes.
            files.digest = digestOfFilesNow(files.tablePath, files.memoPath);
            if (files.digest == before->digest) {
                read.files.push_back(std::move(files));
                continue;
            }
        }
        // One table at a time, read a piece at a time as it is copied in.
        FileSource table(files.tablePath);
        std::optional<FileSource> memo;
        if (!files.memoPath.isEmpty())
            memo.emplace(files.memoPath);
        if (!read.copied && !db.transaction())
            raise(db.lastError().text());
        read.copied = true;
        read.unreadable = loadTable(db, t, files, table, memo ? &*memo : nullptr, token);
        if (read.unreadable) {
            // A file that could not be read says so, rather than as a damaged table.
            table.rethrowFailure();
            if (memo)
                memo->rethrowFailure();
            return read;
        }
        files.digest =
            tableDigest(table.digest(), memo ? std::optional<std::size_t>(memo->digest()) : std::nullopt);
        read.files.push_back(std::move(files));
    }
    return read;
}

std::optional<Message> TablesFolder::copyChanged(QSqlDatabase& db, const CancelToken& token)
{
    try {
        FilesRead read = counted([&] { return readChanged(db, token); });
        if (read.unreadable) {
            db.rollback();
            return read.unreadable;
        }
        if (!read.copied)
            return std::nullopt;
        // Read once more, to see that what was copied in is what the files
        // hold now, all three at one moment.
        const bool same = counted([&] {
            bool all = true;
            for (const TableFiles& files : read.files)
                all = digestOfFilesNow(files.tablePath, files.memoPath) == files.digest && all;
            return all;
        });
        if (!same) {
            db.rollback();
            return Message(
                translatable("TablesFolder",
                             "The tables in %1 changed while they were being read, twice in a row: "
                             "another program is writing them. Refresh again when it has finished."),
                describeFolder());
        }
        if (!db.commit())
            raise(db.lastError().text());
        loaded_ = std::move(read.files);
        hasLoaded_ = true;
        ++loads_;
        return std::nullopt;
    } catch (...) {
        db.rollback();
        throw;
    }
}

QSqlDatabase TablesFolder::connection(const CancelToken& token)
{
    QSqlDatabase db;
    if (QSqlDatabase::contains(connectionName_)) {
        db = QSqlDatabase::database(connectionName_, false);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        // A database of its own in memory: nothing reaches a disk.
        db.setDatabaseName(QStringLiteral(":memory:"));
    }
    if (!db.isOpen() && !db.open())
        raise(Message(translatable("TablesFolder", "Cannot open %1: %2"), describeFolder(),
                      db.lastError().text().toStdString()));

    // A writer elsewhere may be half-way through a change: a table read while it
    // changes is read again once; a second failure is reported, never half shown.
    std::optional<Message> failure = copyChanged(db, token);
    if (failure)
        failure = copyChanged(db, token);
    if (failure)
        raise(std::move(*failure));
    return db;
}

std::optional<Message> TablesFolder::loadTable(QSqlDatabase& db, std::size_t index, const TableFiles& file,
                                               tables::ByteSource& tableFile, tables::ByteSource* memoFile,
                                               const CancelToken& token)
{
    QSqlQuery query(db);
    const TeachingLoadTable& spec = teachingLoadTables()[index];
    const QString table = QString::fromLatin1(spec.name);
    QStringList declared;
    std::vector<tables::Column> columns;
    for (const TeachingLoadColumn& column : spec.columns) {
        declared.append(QString::fromLatin1(column.name) + QLatin1Char(' ')
                        + QString::fromLatin1(column.sqlType));
        columns.emplace_back(column.name, column.role());
    }
    exec(query, QStringLiteral("drop table if exists %1").arg(table));
    exec(query, QStringLiteral("create table %1 (%2)").arg(table, declared.join(QStringLiteral(", "))));

    RowInserter insert(db, spec.name, columns.size());
    RowBatch batch;
    tables::TableContents contents;
    try {
        // For its messages only: the name is never made into a path.
        const std::string tableFileName =
            QFileInfo(file.tablePath).fileName().toStdString(); // narrow-path-ok: a message's text
        contents = tables::readTable(
            format_, tables::TableSources{&tableFile, memoFile, tableFileName}, columns,
            [&](const std::vector<tables::Cell>& cells) {
                stopIfCancelled(token);
                batch.add(cells);
                if (batch.rows < insert.rowsPerStatement())
                    return;
                insert.insert(batch);
                batch.clear();
            },
            tables::TextReading{codePage_});
        if (batch.rows > 0)
            insert.insert(batch);
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::TableFormat)
            throw;
        return Message(translatable("TablesFolder", "Cannot read the %1 table %2: %3."),
                       tables::formatName(format_), shownPath(file.tablePath), e.text());
    }
    if (!contents.missingColumns.empty())
        raise(Message(translatable("TablesFolder", "no such column: %1.%2 (the %3 table %4 has no field %5)"),
                      table.toStdString(), contents.missingColumns.front(), tables::formatName(format_),
                      shownPath(file.tablePath),
                      QString::fromStdString(contents.missingColumns.front()).toUpper().toStdString()));
    // The table's own indexes, its key's among them: the copy declares no
    // primary key, as the tables may hold a key twice. Dropping the table
    // dropped the old ones.
    for (const char* column : spec.indexed)
        exec(query, QString::fromStdString(indexStatement(spec, column)));
    return std::nullopt;
}

} // namespace plataora::db
