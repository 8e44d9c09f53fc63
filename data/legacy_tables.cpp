/*
 * Copies three Paradox or dBASE tables into an SQLite database in memory, so that ordinary SQL can
 * run over them. Each call of connection() reads the files whole and compares them with the bytes
 * last loaded; only when they differ does load() rebuild the tables, inside a transaction that is
 * committed after a second read has given the same bytes. Two private exception types mark the
 * failures worth one more attempt, while others roll back and reach the caller. The detection
 * functions work apart from the class, from file names and leading bytes.
 */
#include "data/legacy_tables.h"

#include "common/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace plataora::data {

namespace {

// Name and type go unquoted into the create statement, so both must be plain SQL words. The order
// of the columns counts as well: the table declaration, the list given to readTable() and the
// positional insert all follow it.
struct ColumnSpec {
    const char* name;
    const char* sqlType; // as the teaching-load database declares it, so that values convert alike
};

// readFiles() and load() both walk the specs in this order, and load() pairs files[t] with
// specs[t] by position alone.
struct TableSpec {
    const char* name;
    std::vector<ColumnSpec> columns;
};

// The columns the report and norm queries use, and nothing else.
const std::vector<TableSpec>& tableSpecs()
{
    static const std::vector<TableSpec> specs = {
        {"personal", {{"legom", "integer"}, {"nume", "varchar(100)"}, {"functdid", "varchar(30)"}}},
        {"posturi",
         {{"legpost", "integer"},
          {"numarpost", "integer"},
          {"denpost", "varchar(30)"},
          {"acoperire", "varchar(2)"},
          {"legtit", "integer"}}},
        {"catalog_ore",
         {{"legpost", "integer"},
          {"legdeclora", "integer"},
          {"comasat", "varchar(1)"},
          {"an", "integer"},
          {"sectia", "varchar(20)"},
          {"semestrul", "integer"},
          {"materia", "varchar(100)"},
          {"curs", "real"},
          {"seminar", "real"},
          {"laborator", "real"},
          {"proiect", "real"},
          {"oreconv", "real"},
          {"formatia", "varchar(20)"},
          {"catedra", "varchar(60)"}}},
    };
    return specs;
}

// The joins' keys, which a database file has as primary keys, and the lookups
// the export makes: the tables may hold a key twice, so none is unique.
const char* const kIndexes[] = {
    "create index posturi_legpost_idx on posturi (legpost)",
    "create index personal_legom_idx on personal (legom)",
    "create index catalog_ore_legdeclora_idx on catalog_ore (legdeclora)",
    "create index catalog_ore_legpost_idx on catalog_ore (legpost)",
    "create index posturi_legtit_idx on posturi (legtit)",
    "create index personal_nume_idx on personal (nume)",
};

// SQLite takes at most 999 parameters in a statement in its older versions.
constexpr int kBindingsPerStatement = 999;

QString tableExtension(legacy::TableFormat format)
{
    return format == legacy::TableFormat::Paradox ? QStringLiteral("db") : QStringLiteral("dbf");
}

// The order is the order of search: readFiles() takes the first memo file it finds, so for dBASE a
// dbt goes before an fpt.
QStringList memoExtensions(legacy::TableFormat format)
{
    if (format == legacy::TableFormat::Paradox)
        return {QStringLiteral("mb")};
    return {QStringLiteral("dbt"), QStringLiteral("fpt")};
}

} // namespace

QString findFileInAnyCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The exact spelling wins where a folder holds several that differ only in case. The isFile()
    // test passes over a directory of that name.
    if (dir.exists(name) && QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QString wanted = name.toLower();
    // Hidden and system files are listed too, so a table with such an attribute is still found.
    // Sorting by name makes the choice between several spellings the same on each read.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.toLower() == wanted)
            return dir.filePath(entry);
    }
    return {};
}

namespace {

QString findFile(const QString& folder, const QString& name) { return findFileInAnyCase(folder, name); }

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QByteArray readHead(const QString& path, qint64 bytes)
{
    // A file that can't be opened gives empty bytes, not an error: this serves only the format
    // detection, where it counts as no match.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(bytes);
}

[[noreturn]] void raise(const QString& message) { throw DatabaseError(message.toStdString()); }

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        raise(QStringLiteral("Cannot read %1: %2").arg(native(path), file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even when it fails midway, so without this test a cut-off
    // table would pass for a whole one.
    if (file.error() != QFileDevice::NoError)
        raise(QStringLiteral("Cannot read %1: %2").arg(native(path), file.errorString()));
    return bytes;
}

std::string_view viewOf(const QByteArray& bytes)
{
    // The view borrows the bytes, so the array must outlive it and stay unchanged.
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QVariant sqlValue(const legacy::Cell& cell)
{
    switch (cell.kind) {
    case legacy::Cell::Kind::Integer: return QVariant(static_cast<qlonglong>(cell.integer));
    case legacy::Cell::Kind::Real: return QVariant(cell.real);
    case legacy::Cell::Kind::Text:
        return QVariant(QString::fromUtf8(cell.text.data(), static_cast<qsizetype>(cell.text.size())));
    case legacy::Cell::Kind::Null: break;
    }
    // A null of string type, which the driver binds as SQL NULL.
    return QVariant(QMetaType(QMetaType::QString));
}

/// A table that could not be read as it lay; reading it again may succeed.
struct RetryableRead {
    // Thrown by load() when a table's bytes make no sense; connection() shows this text only if
    // the second attempt fails as well.
    QString message;
};

/// Another program changed a file between the two reads of one load.
struct ChangedWhileRead {
    QString path;
};

void exec(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement))
        raise(query.lastError().text());
}

} // namespace

std::optional<legacy::TableFormat> legacyTableFormatOf(const QString& file)
{
    // The first 2048 bytes are enough for both tests, so a large table is not read whole just to
    // tell its format.
    const QByteArray head = readHead(file, 0x800);
    const std::string_view view = viewOf(head);
    if (legacy::looksLikeParadoxTable(view))
        return legacy::TableFormat::Paradox;
    if (legacy::looksLikeDbaseTable(view))
        return legacy::TableFormat::DBase;
    return std::nullopt;
}

std::optional<legacy::TableFormat> detectLegacyFolder(const QString& folder)
{
    for (const legacy::TableFormat format : {legacy::TableFormat::Paradox, legacy::TableFormat::DBase}) {
        // Extension and content must agree: a catalog_ore.db that does not look like Paradox is
        // passed over. In a folder that holds both kinds, Paradox wins because it is tried first.
        const QString file = findFile(folder, QStringLiteral("catalog_ore.") + tableExtension(format));
        if (!file.isEmpty() && legacyTableFormatOf(file) == format)
            return format;
    }
    return std::nullopt;
}

LegacyTables::LegacyTables(legacy::TableFormat format, QString folder, QString connectionName)
    : format_(format), folder_(std::move(folder)), connectionName_(std::move(connectionName))
{ }

LegacyTables::~LegacyTables()
{
    // The connection exists only if connection() was called, hence the test. The inner block ends
    // the local handle before removeDatabase(), which expects none in use.
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QString LegacyTables::describeFolder() const
{
    return QStringLiteral("the %1 folder %2")
        .arg(QString::fromLatin1(legacy::formatName(format_)), native(folder_));
}

std::vector<LegacyTables::FileBytes> LegacyTables::readFiles()
{
    // Tested before the tables are looked for, so that a wrong folder is reported as such and not
    // as a missing table.
    if (!QFileInfo(folder_).isDir())
        raise(QStringLiteral("Cannot open %1: the folder does not exist.").arg(describeFolder()));
    std::vector<FileBytes> files;
    for (const TableSpec& spec : tableSpecs()) {
        const QString table = QString::fromLatin1(spec.name);
        FileBytes f;
        const QString fileName = table + QLatin1Char('.') + tableExtension(format_);
        f.tablePath = findFile(folder_, fileName);
        if (f.tablePath.isEmpty())
            raise(QStringLiteral("no such table: %1 (there is no %2 in %3)")
                      .arg(table, fileName.toUpper(), describeFolder()));
        f.table = readWhole(f.tablePath);
        for (const QString& extension : memoExtensions(format_)) {
            f.memoPath = findFile(folder_, table + QLatin1Char('.') + extension);
            // A missing memo file is no error here, unlike a missing table: f.memo stays empty and
            // load() then passes no memo bytes.
            if (!f.memoPath.isEmpty()) {
                f.memo = readWhole(f.memoPath);
                break;
            }
        }
        files.push_back(std::move(f));
    }
    // The hook gets the running number of full reads. An attempt that loads reads twice, so a
    // first successful load calls it with 1 and then 2.
    if (afterRead_)
        afterRead_(++reads_);
    return files;
}

QSqlDatabase LegacyTables::connection()
{
    QSqlDatabase db;
    // The in-memory database lives as long as its open connection, so the registered one is used
    // again to keep the tables already loaded.
    if (QSqlDatabase::contains(connectionName_)) {
        db = QSqlDatabase::database(connectionName_, false);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        // A database of its own in memory: nothing reaches a disk.
        db.setDatabaseName(QStringLiteral(":memory:"));
    }
    if (!db.isOpen() && !db.open())
        raise(QStringLiteral("Cannot open %1: %2").arg(describeFolder(), db.lastError().text()));

    // A writer elsewhere may be half-way through a change: a table read while it
    // changes is read again once; a second failure is reported, never half shown.
    for (int attempt = 1;; ++attempt) {
        const std::vector<FileBytes> files = readFiles();
        // Unchanged files cost one read and one comparison; the tables and their indexes are left
        // alone.
        if (hasLoaded_ && files == loaded_)
            return db;
        try {
            load(files);
            // The files are read one after another, so a writer could change posturi after it was
            // read but before catalog_ore was, and the tables would not match each other. Such a
            // change shows as a difference in this second read, made while the transaction is
            // still open.
            if (readFiles() != files)
                throw ChangedWhileRead{};
            if (!db.commit())
                raise(db.lastError().text());
            // Recorded only after the commit, so loaded_ describes what the tables hold. After a
            // failed attempt the rollback brings back the earlier tables, and the earlier bytes
            // still match them.
            loaded_ = files;
            hasLoaded_ = true;
            ++loads_;
            return db;
        } catch (const RetryableRead& failure) {
            // The rollback has to come before the next attempt, because load() begins a
            // transaction of its own and SQLite does not nest them. The queries of load() are
            // already destroyed by then, as the stack unwinds before the handler runs.
            db.rollback();
            if (attempt >= 2)
                raise(failure.message);
        } catch (const ChangedWhileRead&) {
            db.rollback();
            if (attempt >= 2)
                raise(QStringLiteral(
                          "The tables in %1 changed while they were being read, twice in a row: another "
                          "program is writing them. Refresh again when it has finished.")
                          .arg(describeFolder()));
        } catch (...) {
            // Takes the failures that a second read would not cure, such as an SQL error or a
            // missing column, and passes them on unchanged after undoing the load.
            db.rollback();
            throw;
        }
    }
}

void LegacyTables::load(const std::vector<FileBytes>& files)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    // On success the transaction is left open on purpose: connection() commits it after the second
    // read or rolls it back.
    if (!db.transaction())
        raise(db.lastError().text());
    QSqlQuery query(db);
    const auto& specs = tableSpecs();
    for (std::size_t t = 0; t < specs.size(); ++t) {
        const TableSpec& spec = specs[t];
        const FileBytes& file = files[t];
        const QString table = QString::fromLatin1(spec.name);
        QStringList declared;
        QStringList placeholders;
        std::vector<std::string> columns;
        for (const ColumnSpec& column : spec.columns) {
            declared.append(QString::fromLatin1(column.name) + QLatin1Char(' ')
                            + QString::fromLatin1(column.sqlType));
            placeholders.append(QStringLiteral("?"));
            columns.emplace_back(column.name);
        }
        // SQLite undoes drop and create with the transaction, so a failed load does not lose the
        // old tables. Dropping a table also drops its indexes, which frees their names for the
        // statements at the end.
        exec(query, QStringLiteral("drop table if exists %1").arg(table));
        exec(query, QStringLiteral("create table %1 (%2)").arg(table, declared.join(QStringLiteral(", "))));

        // Many rows per statement: each statement run costs more than the rows it carries.
        const QString row = QLatin1Char('(') + placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
        const auto prepareFor = [&](QSqlQuery& query, int rows) {
            QStringList values;
            for (int r = 0; r < rows; ++r)
                values.append(row);
            if (!query.prepare(
                    QStringLiteral("insert into %1 values %2").arg(table, values.join(QLatin1Char(',')))))
                raise(query.lastError().text());
        };
        // Whole rows only, rounded down: personal with 3 columns takes 333 rows (999 values),
        // posturi with 5 takes 199 (995) and catalog_ore with 14 takes 71 (994).
        const int perStatement = std::max<int>(1, kBindingsPerStatement / static_cast<int>(columns.size()));
        QSqlQuery insert(db);
        // Prepared once per table and run again for each full batch.
        prepareFor(insert, perStatement);
        QVariantList pending;
        pending.reserve(perStatement * static_cast<int>(columns.size()));
        // The pending values must match the placeholders of the given query exactly: a full batch
        // goes with insert, the remainder with last. They are cleared only after the statement has
        // run.
        const auto flush = [&](QSqlQuery& query) {
            for (int i = 0; i < pending.size(); ++i)
                query.bindValue(i, pending[i]);
            if (!query.exec())
                raise(query.lastError().text());
            pending.clear();
        };
        legacy::TableBytes bytes;
        // These are views into the caller's buffers, which connection() keeps alive until load()
        // returns.
        bytes.table = viewOf(file.table);
        if (file.memo)
            bytes.memo = viewOf(*file.memo);
        legacy::TableContents contents;
        try {
            contents =
                legacy::readTable(format_, bytes, columns, [&](const std::vector<legacy::Cell>& cells) {
                    for (const legacy::Cell& cell : cells)
                        pending.append(sqlValue(cell));
                    // Rows are written while the table is being read, so at most one batch waits
                    // in memory. The equality test relies on each row bringing one cell per
                    // requested column; with another count the size could step over the limit.
                    if (pending.size() == perStatement * static_cast<qsizetype>(columns.size()))
                        flush(insert);
                });
            // The remainder needs a statement of its own size: of 100 catalog_ore rows, 71 go in
            // the full batch, and the 406 values left make a statement of 29 rows.
            if (!pending.isEmpty()) {
                QSqlQuery last(db);
                prepareFor(last, static_cast<int>(pending.size() / static_cast<qsizetype>(columns.size())));
                flush(last);
            }
        } catch (const legacy::TableFormatError& e) {
            // Only format errors become retryable, since a half-written file can look damaged for
            // a moment. An SQL failure raised in flush() is not translated and ends the load at
            // once.
            throw RetryableRead{QStringLiteral("Cannot read the %1 table %2: %3.")
                                    .arg(QString::fromLatin1(legacy::formatName(format_)),
                                         native(file.tablePath), QString::fromStdString(e.what()))};
        }
        // A missing column is a matter of the table's structure, so it is raised without another
        // attempt, and rows already inserted go with the rollback. Only the first missing one is
        // named.
        if (!contents.missingColumns.empty())
            raise(QStringLiteral("no such column: %1.%2 (the %3 table %4 has no field %5)")
                      .arg(table, QString::fromStdString(contents.missingColumns.front()),
                           QString::fromLatin1(legacy::formatName(format_)), native(file.tablePath),
                           QString::fromStdString(contents.missingColumns.front()).toUpper()));
    }
    // Built after all rows are in, which costs less than keeping six indexes up to date during the
    // inserts.
    for (const char* index : kIndexes)
        exec(query, QString::fromLatin1(index));
}

} // namespace plataora::data
