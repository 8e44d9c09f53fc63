// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/legacy_tables.h"

#include "db/cancelled.h"
#include "db/path_from_qt.h"

#include "common/error.h"
#include "tables/dbase_table.h"
#include "tables/paradox_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plataora::db {

namespace {

// The columns the report and norm queries use, and nothing else.
const std::vector<TeachingLoadTable>& tableSpecs() { return teachingLoadTables(); }

} // namespace

legacy::ColumnRole TeachingLoadColumn::role() const
{
    return std::string_view(sqlType).starts_with("varchar") ? legacy::ColumnRole::Text : legacy::ColumnRole::Number;
}

const std::vector<TeachingLoadTable>& teachingLoadTables()
{
    constexpr bool kAddedOrJoined = true;
    static const std::vector<TeachingLoadTable> specs = {
        {"personal",
         {{"legom", "integer", kAddedOrJoined}, {"nume", "varchar(100)"}, {"functdid", "varchar(30)"}}},
        {"posturi",
         {{"legpost", "integer", kAddedOrJoined},
          {"numarpost", "integer"},
          {"denpost", "varchar(30)"},
          {"acoperire", "varchar(2)"},
          {"legtit", "integer", kAddedOrJoined}}},
        {"catalog_ore",
         {{"legpost", "integer", kAddedOrJoined},
          {"legdeclora", "integer", kAddedOrJoined},
          {"comasat", "varchar(1)"},
          {"an", "integer"},
          {"sectia", "varchar(20)"},
          {"semestrul", "integer"},
          {"materia", "varchar(100)"},
          {"curs", "real"},
          {"seminar", "real"},
          {"laborator", "real"},
          {"proiect", "real"},
          {"oreconv", "real", kAddedOrJoined},
          {"formatia", "varchar(20)"},
          {"catedra", "varchar(60)"}}},
    };
    return specs;
}

namespace {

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

QStringList memoExtensions(legacy::TableFormat format)
{
    if (format == legacy::TableFormat::Paradox)
        return {QStringLiteral("mb")};
    return {QStringLiteral("dbt"), QStringLiteral("fpt")};
}

} // namespace

QStringList filesInAnyCase(const QString& folder, const QString& name)
{
    QStringList found;
    const QString wanted = name.toLower();
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (entry.toLower() == wanted)
            found.append(dir.filePath(entry));
    return found;
}

QString findFileInAnyCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (dir.exists(name) && QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QString wanted = name.toLower();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.toLower() == wanted)
            return dir.filePath(entry);
    }
    return {};
}

namespace {

QString findFile(const QString& folder, const QString& name) { return findFileInAnyCase(folder, name); }

[[noreturn]] void raise(Message message) { throw Error(ErrorKind::Database, std::move(message)); }

/// The engine's, the system's or Qt's own words.
[[noreturn]] void raise(const QString& message) { raise(Message(message.toStdString())); }

/// One file of a table, opened for reading only and shared with every other
/// program, whatever it does with it: the old engine keeps its tables open for
/// writing while the planner works.
class TableFile {
public:
    explicit TableFile(const QString& path) : path_(path)
    {
        // A pipe would wait for a writer forever, a device never end: only a
        // plain file is a table. What is told is what was opened, not what
        // the name was a moment before: another program may put a pipe in a
        // table's place at any time.
#ifdef Q_OS_WIN
        handle_ = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                              GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            failed(GetLastError());
        if (GetFileType(handle_) != FILE_TYPE_DISK) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
            raise(Message(
                translatable("TablesFolder", "Cannot read %1: it is not a file, so it cannot be a table."),
                shownPath(path)));
        }
#else
        // Not blocking: opening a pipe waits for a writer otherwise. Not
        // through a link, which could name a pipe by the time it is followed.
        const int fd = ::open(QFile::encodeName(path).constData(), // narrow-path-ok: POSIX names are bytes
                              O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP)
                raise(Message(translatable("TablesFolder",
                                           "Cannot read %1: it is a link, and a table is read only from a "
                                           "file of its own. Copy the table into the folder in its place."),
                              shownPath(path)));
            raise(Message(translatable("TablesFolder", "Cannot read %1: %2"), shownPath(path),
                          qt_error_string(errno).toStdString()));
        }
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            raise(Message(translatable("TablesFolder",
                                       "Cannot read %1: it is not a file (a device, a pipe or a "
                                       "link to one), so it cannot be a table."),
                          shownPath(path)));
        }
        // A plain file's reads ignore the flag; it goes all the same, so that
        // they are the ordinary ones on every system.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (!file_.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            raise(Message(translatable("TablesFolder", "Cannot read %1: %2"), shownPath(path),
                          file_.errorString().toStdString()));
        }
#endif
    }
    ~TableFile()
    {
#ifdef Q_OS_WIN
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
#endif
    }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    /// Up to `size` bytes; fewer only at the end of the file.
    qint64 read(char* to, qint64 size)
    {
        qint64 done = 0;
        while (done < size) {
#ifdef Q_OS_WIN
            DWORD got = 0;
            const DWORD ask = static_cast<DWORD>(std::min<qint64>(size - done, 1 << 30));
            if (!ReadFile(handle_, to + done, ask, &got, nullptr))
                failed(GetLastError());
#else
            const qint64 got = file_.read(to + done, size - done);
            if (got < 0)
                raise(Message(translatable("TablesFolder", "Cannot read %1: %2"), shownPath(path_),
                              file_.errorString().toStdString()));
#endif
            if (got == 0)
                break;
            done += static_cast<qint64>(got);
        }
        return done;
    }

    /// Moves to `offset` from the start, where the next read begins.
    void seek(qint64 offset)
    {
#ifdef Q_OS_WIN
        LARGE_INTEGER to{};
        to.QuadPart = offset;
        if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN))
            failed(GetLastError());
#else
        if (!file_.seek(offset))
            raise(Message(translatable("TablesFolder", "Cannot read %1: %2"), shownPath(path_),
                          file_.errorString().toStdString()));
#endif
    }

    qint64 size() const
    {
#ifdef Q_OS_WIN
        LARGE_INTEGER size{};
        return GetFileSizeEx(handle_, &size) ? static_cast<qint64>(size.QuadPart) : 0;
#else
        return file_.size();
#endif
    }

private:
#ifdef Q_OS_WIN
    [[noreturn]] void failed(DWORD code)
    {
        if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
            raise(Message(
                translatable("TablesFolder",
                             "Cannot read the table %1: another program holds it open and lets no other "
                             "program read it. Close the table in that program (or close the program), "
                             "then refresh."),
                shownPath(path_)));
        raise(Message(translatable("TablesFolder", "Cannot read %1: %2"), shownPath(path_),
                      qt_error_string(static_cast<int>(code)).toStdString()));
    }
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    QFile file_;
#endif
    QString path_;
};

/// The start of a file, for telling what it is; nothing where it cannot be
/// read as a table's file.
QByteArray readHead(const QString& path, qint64 bytes)
{
    try {
        TableFile file(path);
        QByteArray head(bytes, Qt::Uninitialized);
        head.resize(file.read(head.data(), bytes));
        return head;
    } catch (const Error&) {
        return {};
    }
}

// Files are read and digested in pieces of this size, chained from the start,
// so that a digest made while the reader asks for parts of a file and one made
// streaming it agree. Small, so that the few buffers a read needs cost little
// to come by (fresh memory is dear on a virtual machine: each page faults in).
constexpr qint64 kDigestPiece = qint64{1} << 18;

/// A digest of one piece of a file, chained on from `seed`: four lanes of
/// multiply and rotate over 8-byte words, in the manner of xxHash64. Fast enough
/// to go over every byte of every table at each refresh; it tells a changed
/// file, not a forged one (a writer of these tables has no reason to forge).
std::uint64_t digestPiece(const char* bytes, std::size_t size, std::uint64_t seed)
{
    constexpr std::uint64_t p1 = 0x9E3779B185EBCA87ULL;
    constexpr std::uint64_t p2 = 0xC2B2AE3D27D4EB4FULL;
    constexpr std::uint64_t p3 = 0x165667B19E3779F9ULL;
    constexpr std::uint64_t p4 = 0x85EBCA77C2B2AE63ULL;
    constexpr std::uint64_t p5 = 0x27D4EB2F165667C5ULL;
    const auto rotl = [](std::uint64_t v, int by) { return (v << by) | (v >> (64 - by)); };
    const auto word = [](const char* at) {
        std::uint64_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    };
    const auto round = [&](std::uint64_t acc, std::uint64_t input) {
        return rotl(acc + input * p2, 31) * p1;
    };
    const auto merge = [&](std::uint64_t acc, std::uint64_t lane) {
        return (acc ^ round(0, lane)) * p1 + p4;
    };
    const char* at = bytes;
    const char* const end = bytes + size;
    std::uint64_t h;
    if (size >= 32) {
        std::uint64_t v1 = seed + p1 + p2;
        std::uint64_t v2 = seed + p2;
        std::uint64_t v3 = seed;
        std::uint64_t v4 = seed - p1;
        for (; end - at >= 32; at += 32) {
            v1 = round(v1, word(at));
            v2 = round(v2, word(at + 8));
            v3 = round(v3, word(at + 16));
            v4 = round(v4, word(at + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge(merge(merge(merge(h, v1), v2), v3), v4);
    } else {
        h = seed + p5;
    }
    h += size;
    for (; end - at >= 8; at += 8)
        h = rotl(h ^ round(0, word(at)), 27) * p1 + p4;
    for (; at < end; ++at)
        h = rotl(h ^ (static_cast<unsigned char>(*at) * p5), 11) * p1;
    h ^= h >> 33;
    h *= p2;
    h ^= h >> 29;
    h *= p3;
    h ^= h >> 32;
    return h;
}

/// The digest of a whole file from its pieces' chained digest and its length.
std::size_t finalDigest(std::uint64_t chained, std::uint64_t total)
{
    return static_cast<std::size_t>(
        digestPiece(reinterpret_cast<const char*>(&total), sizeof total, chained));
}

/// The digest of a file's bytes, holding no more than a piece of it.
std::size_t digestOfFile(const QString& path)
{
    TableFile file(path);
    const std::unique_ptr<char[]> piece(new char[static_cast<std::size_t>(kDigestPiece)]);
    std::uint64_t digest = 0;
    std::uint64_t total = 0;
    for (;;) {
        const qint64 got = file.read(piece.get(), kDigestPiece);
        if (got > 0)
            digest = digestPiece(piece.get(), static_cast<std::size_t>(got), digest);
        total += static_cast<std::uint64_t>(got);
        if (got < kDigestPiece)
            break;
    }
    return finalDigest(digest, total);
}

/// A table's file as its reader asks for it, a piece at a time, never held
/// whole: memory stays within a few pieces however large the table. The pieces
/// read in order from the start make the file's digest as digestOfFile does.
/// A file that cannot be read gives short reads (the reader then fails); the
/// reason is kept for the caller to report, since it cannot cross the libraries.
class FileSource : public legacy::ByteSource {
public:
    explicit FileSource(const QString& path)
        : file_(path), size_(static_cast<std::size_t>(std::max<qint64>(file_.size(), 0)))
    { }

    std::size_t size() const override { return size_; }

    std::string_view read(std::size_t at, std::size_t n) override
    {
        if (n == 0)
            return {};
        try {
            const std::size_t first = at / kPiece;
            const std::size_t last = (at + n - 1) / kPiece;
            if (first == last) {
                const Piece& p = piece(first);
                const std::size_t from = at - first * kPiece;
                if (from >= p.length)
                    return {};
                return std::string_view(p.bytes.get() + from, std::min(n, p.length - from));
            }
            scratch_.clear();
            for (std::size_t k = first; k <= last; ++k) {
                const Piece& p = piece(k);
                const std::size_t from = k == first ? at - first * kPiece : 0;
                const std::size_t to = k == last ? at + n - last * kPiece : kPiece;
                if (from >= p.length)
                    break;
                scratch_.append(p.bytes.get() + from, std::min(to, p.length) - from);
                if (p.length < to)
                    break;
            }
            return scratch_;
        } catch (...) {
            failure_ = std::current_exception();
            return {};
        }
    }

    /// Throws what made a read fail, if one did.
    void rethrowFailure() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

    /// The file's digest: the pieces not asked for yet are read for it now.
    std::size_t digest()
    {
        rethrowFailure();
        while (!digestedAll_)
            piece(digested_);
        return finalDigest(digest_, total_);
    }

private:
    static constexpr std::size_t kPiece = static_cast<std::size_t>(kDigestPiece);
    static constexpr std::size_t kNoPiece = static_cast<std::size_t>(-1);

    struct Piece {
        std::size_t index = kNoPiece;
        std::size_t length = 0;
        std::uint64_t used = 0;
        std::unique_ptr<char[]> bytes;
    };

    const Piece& piece(std::size_t index)
    {
        for (Piece& p : pieces_)
            if (p.index == index) {
                p.used = ++clock_;
                return p;
            }
        // Pieces skipped over are read for the digest, which goes in order.
        while (!digestedAll_ && digested_ < index)
            piece(digested_);
        Piece* slot = &pieces_[0];
        for (Piece& p : pieces_)
            if (p.used < slot->used)
                slot = &p;
        slot->index = kNoPiece;
        if (!slot->bytes)
            slot->bytes.reset(new char[kPiece]);
        file_.seek(static_cast<qint64>(index * kPiece));
        slot->length = static_cast<std::size_t>(file_.read(slot->bytes.get(), static_cast<qint64>(kPiece)));
        slot->index = index;
        slot->used = ++clock_;
        if (!digestedAll_ && index == digested_) {
            if (slot->length > 0)
                digest_ = digestPiece(slot->bytes.get(), slot->length, digest_);
            total_ += slot->length;
            ++digested_;
            digestedAll_ = slot->length < kPiece;
        }
        return *slot;
    }

    TableFile file_;
    std::size_t size_;
    std::array<Piece, 4> pieces_;
    std::uint64_t clock_ = 0;
    std::string scratch_;
    std::size_t digested_ = 0;
    bool digestedAll_ = false;
    std::uint64_t digest_ = 0;
    std::uint64_t total_ = 0;
    std::exception_ptr failure_;
};

std::string_view viewOf(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

/// The in-memory database's own handle: the rows go in through SQLite's C API,
/// which costs a fraction of binding each value through Qt SQL.
sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    sqlite3* const connection = sqliteHandleOf(db);
    if (connection == nullptr)
        raise(Message(
            translatable("TablesFolder", "The in-memory database for the tables has no SQLite connection.")));
    return connection;
}

/// Rows read and not yet inserted, as plain values (their texts in one buffer,
/// reused), so that the reader's row can be reused at once.
struct RowBatch {
    struct Value {
        legacy::Cell::Kind kind;
        std::int64_t integer;
        double real;
        std::size_t textAt;
        std::size_t textSize;
    };
    std::vector<Value> values;
    std::string text;
    std::size_t rows = 0;

    void add(const std::vector<legacy::Cell>& cells)
    {
        for (const legacy::Cell& cell : cells) {
            Value v{cell.kind, cell.integer, cell.real, 0, 0};
            if (cell.kind == legacy::Cell::Kind::Text) {
                v.textAt = text.size();
                v.textSize = cell.text.size();
                text.append(cell.text);
            }
            values.push_back(v);
        }
        ++rows;
    }
    void clear()
    {
        values.clear();
        text.clear();
        rows = 0;
    }
};

/// Inserts rows many at a time: a statement's run costs more than the rows it
/// carries. A full statement's worth runs one prepared statement kept for the
/// purpose; the last, shorter batch gets a statement of its own length.
class RowInserter {
public:
    RowInserter(sqlite3* db, const char* table, std::size_t columns)
        : db_(db), table_(table), columns_(columns),
          perStatement_(std::max<std::size_t>(1, static_cast<std::size_t>(kBindingsPerStatement) / columns))
    { }
    ~RowInserter() { sqlite3_finalize(full_); }
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    std::size_t rowsPerStatement() const { return perStatement_; }

    void insert(const RowBatch& batch)
    {
        std::size_t row = 0;
        for (; batch.rows - row >= perStatement_; row += perStatement_) {
            if (full_ == nullptr)
                full_ = prepare(perStatement_);
            run(full_, batch, row, perStatement_);
        }
        if (row == batch.rows)
            return;
        sqlite3_stmt* statement = prepare(batch.rows - row);
        try {
            run(statement, batch, row, batch.rows - row);
        } catch (...) {
            sqlite3_finalize(statement);
            throw;
        }
        sqlite3_finalize(statement);
    }

private:
    sqlite3_stmt* prepare(std::size_t rows) const
    {
        std::string row = "(";
        for (std::size_t c = 0; c < columns_; ++c)
            row += c == 0 ? "?" : ",?";
        row += ')';
        std::string sql = std::string("insert into ") + table_ + " values ";
        sql.reserve(sql.size() + rows * (row.size() + 1));
        for (std::size_t r = 0; r < rows; ++r) {
            if (r > 0)
                sql += ',';
            sql += row;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size() + 1), &statement, nullptr)
            != SQLITE_OK) {
            sqlite3_finalize(statement);
            raise(QString::fromUtf8(sqlite3_errmsg(db_)));
        }
        return statement;
    }

    void run(sqlite3_stmt* statement, const RowBatch& batch, std::size_t firstRow, std::size_t rows)
    {
        int rc = SQLITE_OK;
        const std::size_t first = firstRow * columns_;
        for (std::size_t i = 0; i < rows * columns_ && rc == SQLITE_OK; ++i) {
            const RowBatch::Value& v = batch.values[first + i];
            const int at = static_cast<int>(i) + 1;
            switch (v.kind) {
            case legacy::Cell::Kind::Integer: rc = sqlite3_bind_int64(statement, at, v.integer); break;
            case legacy::Cell::Kind::Real: rc = sqlite3_bind_double(statement, at, v.real); break;
            case legacy::Cell::Kind::Text:
                // The batch stays as it is until the statement has run.
                rc = sqlite3_bind_text64(statement, at, batch.text.data() + v.textAt, v.textSize,
                                         SQLITE_STATIC, SQLITE_UTF8);
                break;
            case legacy::Cell::Kind::Null: rc = sqlite3_bind_null(statement, at); break;
            }
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_reset(statement);
        if (rc != SQLITE_OK)
            raise(QString::fromUtf8(sqlite3_errmsg(db_)));
    }

    sqlite3* db_;
    const char* table_;
    std::size_t columns_;
    std::size_t perStatement_;
    sqlite3_stmt* full_ = nullptr;
};

/// A table that could not be read as it lay; reading it again may succeed.
struct RetryableRead {
    Message message;
};

/// Another program changed a file between the two reads of one load.
struct ChangedWhileRead {
    QString path;
};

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

std::optional<legacy::TableFormat> legacyTableFormatOf(const QString& file)
{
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
        const QString file = findFile(folder, QStringLiteral("catalog_ore.") + tableExtension(format));
        if (!file.isEmpty() && legacyTableFormatOf(file) == format)
            return format;
    }
    return std::nullopt;
}

LegacyTables::LegacyTables(legacy::TableFormat format, QString folder, QString connectionName,
                           std::optional<CodePage> codePage)
    : format_(format), folder_(std::move(folder)), connectionName_(std::move(connectionName)), codePage_(codePage)
{ }

LegacyTables::~LegacyTables()
{
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

Message describeTablesFolder(legacy::TableFormat format, const QString& folder)
{
    return Message(translatable("TablesFolder", "the %1 folder %2"), legacy::formatName(format),
                   shownPath(folder));
}

Message LegacyTables::describeFolder() const { return describeTablesFolder(format_, folder_); }

LegacyTables::TableFiles LegacyTables::locate(const char* name) const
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
    files.tablePath = findFile(folder_, fileName);
    if (files.tablePath.isEmpty())
        raise(Message(translatable("TablesFolder", "no such table: %1 (there is no %2 in %3)"),
                      table.toStdString(), fileName.toUpper().toStdString(), describeFolder()));
    for (const QString& extension : memoExtensions(format_)) {
        files.memoPath = findFile(folder_, table + QLatin1Char('.') + extension);
        if (!files.memoPath.isEmpty())
            break;
    }
    return files;
}

namespace {

// A table's digest covers its memo file too, and whether it has one.
std::size_t tableDigest(std::size_t tableDigest, std::optional<std::size_t> memoDigest)
{
    return memoDigest ? qHash(*memoDigest, tableDigest) : qHash(QByteArrayView("no memo"), tableDigest);
}

/// The digest of a table's files as they lie now, read once more.
std::size_t digestOfFilesNow(const QString& tablePath, const QString& memoPath)
{
    return tableDigest(digestOfFile(tablePath),
                       memoPath.isEmpty() ? std::nullopt
                                          : std::optional<std::size_t>(digestOfFile(memoPath)));
}

} // namespace

bool LegacyTables::readChanged(QSqlDatabase& db, std::vector<TableFiles>& read, const CancelToken& token)
{
    bool changed = false;
    try {
        if (!QFileInfo(folder_).isDir())
            raise(Message(translatable("TablesFolder", "Cannot open %1: the folder does not exist."),
                          describeFolder()));
        const auto& specs = tableSpecs();
        for (std::size_t t = 0; t < specs.size(); ++t) {
            stopIfCancelled(token);
            TableFiles files = locate(specs[t].name);
            const TableFiles* before = hasLoaded_ ? &loaded_[t] : nullptr;
            if (before != nullptr && before->tablePath == files.tablePath
                && before->memoPath == files.memoPath) {
                // The same bytes as last time need no copying again; a digest of
                // them is all that is kept, never the bytes.
                files.digest = digestOfFilesNow(files.tablePath, files.memoPath);
                if (files.digest == before->digest) {
                    read.push_back(std::move(files));
                    continue;
                }
            }
            // One table at a time, read a piece at a time as it is copied in.
            FileSource table(files.tablePath);
            std::optional<FileSource> memo;
            if (!files.memoPath.isEmpty())
                memo.emplace(files.memoPath);
            if (!changed && !db.transaction())
                raise(db.lastError().text());
            changed = true;
            try {
                loadTable(db, t, files, table, memo ? &*memo : nullptr, token);
            } catch (const RetryableRead&) {
                // A file that could not be read says so, rather than as a damaged table.
                table.rethrowFailure();
                if (memo)
                    memo->rethrowFailure();
                throw;
            }
            files.digest =
                tableDigest(table.digest(), memo ? std::optional<std::size_t>(memo->digest()) : std::nullopt);
            read.push_back(std::move(files));
        }
    } catch (...) {
        if (afterRead_)
            afterRead_(++reads_);
        throw;
    }
    if (afterRead_)
        afterRead_(++reads_);
    return changed;
}

QSqlDatabase LegacyTables::connection(const CancelToken& token)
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
    for (int attempt = 1;; ++attempt) {
        std::vector<TableFiles> read;
        try {
            if (!readChanged(db, read, token))
                return db;
            // Read once more, to see that what was copied in is what the files
            // hold now, all three at one moment.
            bool same = true;
            try {
                for (const TableFiles& files : read) {
                    const std::size_t now = digestOfFilesNow(files.tablePath, files.memoPath);
                    same = same && now == files.digest;
                }
            } catch (...) {
                if (afterRead_)
                    afterRead_(++reads_);
                throw;
            }
            if (afterRead_)
                afterRead_(++reads_);
            if (!same)
                throw ChangedWhileRead{};
            if (!db.commit())
                raise(db.lastError().text());
            loaded_ = std::move(read);
            hasLoaded_ = true;
            ++loads_;
            return db;
        } catch (const RetryableRead& failure) {
            db.rollback();
            if (attempt >= 2)
                raise(failure.message);
        } catch (const ChangedWhileRead&) {
            db.rollback();
            if (attempt >= 2)
                raise(Message(
                    translatable("TablesFolder",
                                 "The tables in %1 changed while they were being read, twice in a row: "
                                 "another program is writing them. Refresh again when it has finished."),
                    describeFolder()));
        } catch (...) {
            db.rollback();
            throw;
        }
    }
}

void LegacyTables::loadTable(QSqlDatabase& db, std::size_t index, const TableFiles& file,
                             legacy::ByteSource& tableFile, legacy::ByteSource* memoFile,
                             const CancelToken& token)
{
    QSqlQuery query(db);
    const TeachingLoadTable& spec = tableSpecs()[index];
    const QString table = QString::fromLatin1(spec.name);
    QStringList declared;
    std::vector<legacy::Column> columns;
    for (const TeachingLoadColumn& column : spec.columns) {
        declared.append(QString::fromLatin1(column.name) + QLatin1Char(' ')
                        + QString::fromLatin1(column.sqlType));
        columns.emplace_back(column.name, column.role());
    }
    exec(query, QStringLiteral("drop table if exists %1").arg(table));
    exec(query, QStringLiteral("create table %1 (%2)").arg(table, declared.join(QStringLiteral(", "))));

    RowInserter insert(sqliteHandle(db), spec.name, columns.size());
    RowBatch batch;
    legacy::TableContents contents;
    try {
        // For its messages only: the name is never made into a path.
        const std::string tableFileName =
            QFileInfo(file.tablePath).fileName().toStdString(); // narrow-path-ok: a message's text
        contents = legacy::readTable(format_, legacy::TableSources{&tableFile, memoFile, tableFileName}, columns,
                                     [&](const std::vector<legacy::Cell>& cells) {
                                         stopIfCancelled(token);
                                         batch.add(cells);
                                         if (batch.rows < insert.rowsPerStatement())
                                             return;
                                         insert.insert(batch);
                                         batch.clear();
                                     },
                                     legacy::TextReading{codePage_});
        if (batch.rows > 0)
            insert.insert(batch);
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::TableFormat)
            throw;
        throw RetryableRead{Message(translatable("TablesFolder", "Cannot read the %1 table %2: %3."),
                                    legacy::formatName(format_), shownPath(file.tablePath), e.text())};
    }
    if (!contents.missingColumns.empty())
        raise(Message(translatable("TablesFolder", "no such column: %1.%2 (the %3 table %4 has no field %5)"),
                      table.toStdString(), contents.missingColumns.front(), legacy::formatName(format_),
                      shownPath(file.tablePath),
                      QString::fromStdString(contents.missingColumns.front()).toUpper().toStdString()));
    // The table's own indexes; dropping it dropped the old ones.
    const QString own = QStringLiteral(" on %1 (").arg(table);
    for (const char* index : kIndexes)
        if (QString::fromLatin1(index).contains(own))
            exec(query, QString::fromLatin1(index));
}

} // namespace plataora::db
