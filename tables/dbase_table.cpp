// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tables/dbase_table.h"

#include "common/little_endian.h"
#include "tables/table_reading.h"

#include <shapefil.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

namespace plataora::tables {

namespace {

using namespace reading;

// shapelib opens its files through hooks that get only a file name, so the
// name carries the address of the bytes it stands for.
constexpr std::string_view kMemoryFilePrefix = "plataora-memory-";

struct DbaseFile {
    ByteSource* bytes;
    std::size_t position = 0;
};

SAFile openDbaseFile(const char* name, const char* access)
{
    const std::string_view n(name);
    if (std::strchr(access, 'w') != nullptr || std::strchr(access, '+') != nullptr
        || std::strchr(access, 'a') != nullptr)
        return nullptr;
    if (!n.starts_with(kMemoryFilePrefix) || !n.ends_with(".dbf"))
        return nullptr; // the .cpg beside the table, the upper-case retry
    const std::string_view hex = n.substr(kMemoryFilePrefix.size(), n.size() - kMemoryFilePrefix.size() - 4);
    std::uintptr_t address = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), address, 16);
    if (ec != std::errc() || end != hex.data() + hex.size())
        return nullptr;
    return reinterpret_cast<SAFile>(address);
}

SAOffset readDbaseFile(void* p, SAOffset size, SAOffset count, SAFile file)
{
    auto* f = reinterpret_cast<DbaseFile*>(file);
    if (size == 0)
        return 0;
    const std::size_t available = f->position < f->bytes->size() ? f->bytes->size() - f->position : 0;
    std::size_t whole = std::min<std::size_t>(count, available / size);
    const std::string_view got = f->bytes->read(f->position, whole * size);
    whole = got.size() / size; // fewer where the file could not be read
    std::memcpy(p, got.data(), whole * size);
    f->position += whole * size;
    return whole;
}

SAOffset writeDbaseFile(void*, SAOffset, SAOffset, SAFile) { return 0; }

SAOffset seekDbaseFile(SAFile file, SAOffset offset, int whence)
{
    auto* f = reinterpret_cast<DbaseFile*>(file);
    std::size_t base = 0;
    if (whence == SEEK_CUR)
        base = f->position;
    else if (whence == SEEK_END)
        base = f->bytes->size();
    f->position = base + offset;
    return 0;
}

SAOffset tellDbaseFile(SAFile file) { return reinterpret_cast<DbaseFile*>(file)->position; }
int flushDbaseFile(SAFile) { return 0; }
int closeDbaseFile(SAFile) { return 0; }
int removeNothing(const char*) { return -1; }
void ignoreDbaseMessage(const char*) { }
double readNoNumber(const char*) { return 0; }

/// The code page a language driver names where it is one that holds Romanian
/// texts; 0 for every other. A driver that means "the Windows ANSI" or "the DOS
/// OEM code page" (0x57, 0x01...) says only what the machine that wrote the
/// file used, and the others cannot hold Romanian letters: where such a table
/// has texts that are not ASCII, they decide, or the planner does.
int dbaseCodePage(unsigned char languageDriver)
{
    switch (languageDriver) {
    case 0x1F: // Czech OEM
    case 0x22: // Hungarian OEM
    case 0x23: // Polish OEM
    case 0x40: // Romanian OEM
    case 0x64: // Eastern European MS-DOS
    case 0x87: // Slovenian OEM
        return 852;
    case 0xC8: // Eastern European Windows
        return 1250;
    default: return 0;
    }
}

/// Exactly `n` bytes of a source from `at` on, which the caller has checked lie
/// within it; a file that cannot be read there reads as one cut short.
std::string_view readExactly(ByteSource& source, std::size_t at, std::size_t n)
{
    const std::string_view got = source.read(at, n);
    if (got.size() != n)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("DBaseTable",
                                         "the file is cut short: it cannot be read where its header says")));
    return got;
}

/// The text of a memo from a dBASE (.DBT) or FoxPro (.FPT) memo file; valid until
/// the next read of the memo file or the next use of `scratch`.
std::optional<std::string_view> dbaseMemo(ByteSource& memo, std::uint32_t block, bool foxPro, bool dbase3,
                                          const std::string& column, std::string& scratch)
{
    const auto beyond = [&] {
        return Error(
            ErrorKind::TableFormat,
            Message(translatable("DBaseTable",
                                 "a text of the memo column %1 lies beyond the end of the memo file"),
                    column));
    };
    const std::size_t memoSize = memo.size();
    if (memoSize < 512)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("DBaseTable", "the memo file is cut short")));
    if (foxPro) {
        const std::string_view head = readExactly(memo, 0, 8);
        const std::size_t blockSize = static_cast<std::size_t>(static_cast<unsigned char>(head[6])) << 8
            | static_cast<unsigned char>(head[7]);
        if (blockSize == 0)
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("DBaseTable", "the memo file's header gives no block size")));
        const std::size_t at = static_cast<std::size_t>(block) * blockSize;
        if (at + 8 > memoSize || at < 8)
            throw beyond();
        const std::size_t length = readBe32(readExactly(memo, at + 4, 4), 0);
        if (length > memoSize - at - 8)
            throw beyond();
        return readExactly(memo, at + 8, length);
    }
    std::size_t blockSize = dbase3 ? 512 : readLe16(readExactly(memo, 20, 2), 0);
    if (blockSize == 0)
        blockSize = 512;
    const std::size_t at = static_cast<std::size_t>(block) * blockSize;
    if (at >= memoSize || block == 0)
        throw beyond();
    const std::size_t restSize = memoSize - at;
    if (restSize >= 8) {
        const std::string_view blockHead = readExactly(memo, at, 8);
        if (readLe32(blockHead, 0) == 0x0008FFFF) {
            // dBASE IV: a block header with the length, its own eight bytes included.
            const std::size_t length = readLe32(blockHead, 4);
            if (length < 8 || length > restSize)
                throw beyond();
            return readExactly(memo, at + 8, length - 8);
        }
    }
    // dBASE III: the text runs to the end-of-text mark, or to the file's end.
    scratch.clear();
    constexpr std::size_t kStep = 4096;
    for (std::size_t from = at; from < memoSize;) {
        const std::string_view piece = readExactly(memo, from, std::min(kStep, memoSize - from));
        const std::size_t end = piece.find('\x1A');
        if (end != std::string_view::npos) {
            if (scratch.empty())
                return piece.substr(0, end);
            scratch.append(piece.substr(0, end));
            return scratch;
        }
        scratch.append(piece);
        from += piece.size();
    }
    return scratch;
}

/// One field as the header describes it.
struct DbaseField {
    std::string name;
    char type = 0;
    std::size_t width = 0;
    int decimals = 0;
};

bool isFoxProVersion(unsigned char version)
{
    return version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5;
}

/// Visual FoxPro, whose tables alone have binary integers, currency, doubles and varchars.
bool isVisualFoxProVersion(unsigned char version)
{
    return version == 0x30 || version == 0x31 || version == 0x32;
}

/// Versions whose byte says that the table keeps texts in a memo file.
bool versionHasMemo(unsigned char version) { return version == 0x83 || version == 0x8B || version == 0xF5; }

bool isMemoType(char type) { return type == 'M' || type == 'B' || type == 'G' || type == 'P' || type == 'W'; }

/// Whether a field of this type can hold what the reports need of the column.
/// A header whose type byte was changed while its width still fits the new
/// type would otherwise read every value wrongly and say nothing: hours as
/// zero, post numbers as currency, years as binary integers.
void checkFieldRole(const DbaseField& field, ColumnRole role, unsigned char version)
{
    const bool visualFoxPro = isVisualFoxProVersion(version);
    const auto onlyVisualFoxPro = [&] {
        char versionByte[8];
        std::snprintf(versionByte, sizeof versionByte, "0x%02X", version);
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("DBaseTable",
                                         "the column %1 is declared as type '%2', which only "
                                         "Visual FoxPro tables have, and this table is not one "
                                         "(its version byte is %3)"),
                            field.name, std::string(1, field.type), std::string(versionByte)));
    };
    const std::string type = "'" + std::string(1, field.type) + "'";
    switch (role) {
    case ColumnRole::Number:
        if (field.type == 'N' || field.type == 'F')
            return;
        if (field.type == 'I' || field.type == 'Y' || (field.type == 'B' && field.width == 8)) {
            if (!visualFoxPro)
                onlyVisualFoxPro();
            return;
        }
        refuseFieldType(field.name, type, role);
    case ColumnRole::Text:
        if (field.type == 'C' || field.type == 'M')
            return;
        if (field.type == 'V') {
            if (!visualFoxPro)
                onlyVisualFoxPro();
            return;
        }
        refuseFieldType(field.name, type, role);
    }
}

/// The field descriptions, once the header has been checked against itself and
/// against the file's length. Every record is read at the place and width the
/// header gives it, so a header that is off by one byte anywhere (a field's
/// width, the record size, the count a writer had not updated yet) would read
/// fewer records or shifted values without a word: such a table is refused.
std::vector<DbaseField> checkDbaseLayout(std::string_view b, ByteSource& file)
{
    // `b` holds the header, which its own length field keeps within 64 KiB.
    const auto version = static_cast<unsigned char>(b[0]);
    const std::size_t records = readLe32(b, 4);
    const std::size_t headerSize = readLe16(b, 8);
    const std::size_t recordSize = readLe16(b, 10);
    const std::size_t fileSize = file.size();
    if (headerSize > fileSize)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("DBaseTable", "the file is cut short: its header is incomplete")));

    // The field descriptions run from byte 32 to the end-of-fields mark, 0x0D.
    std::vector<DbaseField> fields;
    std::size_t at = 32;
    for (;;) {
        if (at >= headerSize)
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("DBaseTable",
                                             "the header's field descriptions have "
                                             "no end mark within its %1 bytes"),
                                headerSize));
        if (b[at] == '\x0D')
            break;
        if (at + 32 > headerSize)
            throw Error(
                ErrorKind::TableFormat,
                Message(translatable("DBaseTable", "the header's last field description is cut short")));
        const std::string_view d = b.substr(at, 32);
        DbaseField field;
        field.name = std::string(d.substr(0, std::min<std::size_t>(d.find('\0'), 11)));
        field.type = d[11];
        const auto low = static_cast<unsigned char>(d[16]);
        const auto high = static_cast<unsigned char>(d[17]);
        // As shapelib reads it: only numbers keep a count of decimals; for
        // every other type the byte after the width is the width's high byte.
        if (field.type == 'N' || field.type == 'F') {
            field.width = low;
            field.decimals = high;
        } else {
            field.width = low | (static_cast<std::size_t>(high) << 8);
        }
        fields.push_back(std::move(field));
        at += 32;
    }
    if (fields.empty())
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("DBaseTable", "the header describes no field")));

    // Visual FoxPro keeps 263 bytes for the database container's name after the mark.
    const std::size_t described = at + 1 + (version == 0x30 || version == 0x31 || version == 0x32 ? 263 : 0);
    const bool padded = headerSize == described + 1 && b[described] == '\0'; // a few writers add one zero
    if (headerSize != described && !padded)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("DBaseTable",
                                         "the header says it is %1 bytes long, but "
                                         "its %2 field descriptions make it %3"),
                            headerSize, fields.size(), described));

    std::set<std::string> names;
    std::size_t widths = 1; // the deletion mark
    for (const DbaseField& f : fields) {
        const Message shown = f.name.empty() ? Message(translatable("DBaseTable", "without a name")) : f.name;
        if (f.name.empty() || !names.insert(lower(f.name)).second)
            throw Error(
                ErrorKind::TableFormat,
                Message(translatable("DBaseTable",
                                     "the header names the field %1 twice, or names a field not at all"),
                        shown));
        // The widths a type takes, said as a number ("8") or a phrase ("at least 1").
        const auto expect = [&](bool fits, const Message& widths) {
            if (!fits)
                throw Error(ErrorKind::TableFormat,
                            Message(translatable("DBaseTable",
                                                 "the field %1 of type '%2' is %3 bytes "
                                                 "wide, where its type takes %4"),
                                    shown, std::string(1, f.type), f.width, widths));
        };
        const Message atLeastOne(translatable("DBaseTable", "at least 1"));
        switch (f.type) {
        case 'C': expect(f.width >= 1, atLeastOne); break;
        case 'N':
        case 'F':
            expect(f.width >= 1 && f.width <= 32, Message(translatable("DBaseTable", "1 to 32")));
            if (f.decimals > 0 && static_cast<std::size_t>(f.decimals) + 2 > f.width)
                throw Error(ErrorKind::TableFormat,
                            Message(translatable("DBaseTable",
                                                 "the field %1 has %2 decimals, more "
                                                 "than its width of %3 leaves room for"),
                                    shown, f.decimals, f.width));
            break;
        case 'L': expect(f.width == 1, "1"); break;
        case 'D': expect(f.width == 8, "8"); break;
        case 'M':
            expect(f.width == 10 || (f.width == 4 && isFoxProVersion(version)),
                   isFoxProVersion(version) ? Message(translatable("DBaseTable", "4 or 10")) : Message("10"));
            break;
        case 'I': expect(f.width == 4, "4"); break;
        case 'Y':
        case 'T':
        case 'B':
            expect(f.width == 8 || (f.type == 'B' && f.width == 10),
                   f.type == 'B' ? Message(translatable("DBaseTable", "8 or 10")) : Message("8"));
            break;
        default: expect(f.width >= 1, atLeastOne); break;
        }
        widths += f.width;
    }
    if (widths != recordSize)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("DBaseTable",
                                         "the header gives records of %1 bytes, but its fields take %2"),
                            recordSize, widths));

    // The records fill the rest of the file exactly, an end-of-file mark after
    // them allowed: fewer is a file cut short, more a table whose count was
    // not brought up to date (a writer that appends first and counts after).
    const std::size_t body = fileSize - headerSize;
    if (records > body / recordSize)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("DBaseTable",
                                         "the file is cut short: the header counts "
                                         "%1 records, more than the file holds"),
                            records));
    const std::size_t beyond = body - records * recordSize;
    if (beyond > 1 || (beyond == 1 && readExactly(file, fileSize - 1, 1)[0] != '\x1A'))
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("DBaseTable",
                                         "the header counts %1 records, but the file "
                                         "holds %2 bytes after them: a write was not "
                                         "finished, or the file is damaged"),
                            records, beyond));
    return fields;
}

struct DbfCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};

/// The header, checked against itself and against the file, and what it says.
struct DbaseHeader {
    std::string bytes;
    unsigned char version = 0;
    std::vector<DbaseField> layout;
};

DbaseHeader readDbaseHeader(ByteSource& table)
{
    DbaseHeader header;
    const std::size_t wanted = std::min<std::size_t>(table.size(), 0x10000);
    header.bytes = std::string(table.read(0, wanted));
    const std::string_view b = header.bytes;
    if (b.size() != wanted)
        throw Error(ErrorKind::TableFormat, 
            Message(translatable("DBaseTable", "the file is cut short: its header cannot be read")));
    if (!looksLikeDbaseTable(b))
        throw Error(
            ErrorKind::TableFormat,
            Message(translatable("DBaseTable", "the file is not a dBASE table (its header is not one)")));
    header.version = static_cast<unsigned char>(b[0]);
    if ((header.version & 0x07) == 4)
        throw Error(ErrorKind::TableFormat, Message(translatable("DBaseTable",
                                                    "the table is in the dBASE 7 format, which "
                                                    "this program does not read; save it as dBASE "
                                                    "IV")));
    header.layout = checkDbaseLayout(b, table);
    // A memo field whose type byte became another type's leaves the version
    // byte saying that the table has memo texts: its block numbers would read
    // as the texts themselves.
    const auto isMemo = [](const DbaseField& f) { return isMemoType(f.type); };
    if (versionHasMemo(header.version) && std::none_of(header.layout.begin(), header.layout.end(), isMemo))
        throw Error(ErrorKind::TableFormat, Message(translatable("DBaseTable",
                                                    "its header says that it keeps texts in a memo file, "
                                                    "but none of its fields is a memo: a field's type was "
                                                    "changed")));
    return header;
}

/// shapelib over the table's bytes, which `file` stands for while it is open.
std::unique_ptr<DBFInfo, DbfCloser> openWithShapelib(DbaseFile& file)
{
    SAHooks hooks{};
    hooks.FOpen = openDbaseFile;
    hooks.FRead = readDbaseFile;
    hooks.FWrite = writeDbaseFile;
    hooks.FSeek = seekDbaseFile;
    hooks.FTell = tellDbaseFile;
    hooks.FFlush = flushDbaseFile;
    hooks.FClose = closeDbaseFile;
    hooks.Remove = removeNothing;
    hooks.Error = ignoreDbaseMessage;
    hooks.Atof = readNoNumber;
    char name[64];
    std::snprintf(name, sizeof name, "%.*s%" PRIxPTR ".dbf", static_cast<int>(kMemoryFilePrefix.size()),
                  kMemoryFilePrefix.data(), reinterpret_cast<std::uintptr_t>(&file));
    std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFOpenLL(name, "rb", &hooks));
    if (!dbf)
        throw Error(ErrorKind::TableFormat, Message(translatable("DBaseTable", "shapelib cannot read its header")));
    return dbf;
}

/// A field where each record holds it.
struct FieldPlace {
    std::string name;
    std::size_t offset = 0;
    std::size_t width = 0;
    int decimals = 0;
    char type = 0;
};

/// The fields as shapelib reads them, which must be as the header was checked.
std::vector<FieldPlace> placeFields(DBFInfo* dbf, const DbaseHeader& header)
{
    const int fieldCount = DBFGetFieldCount(dbf);
    if (fieldCount < 0 || static_cast<std::size_t>(fieldCount) != header.layout.size()
        || DBFGetRecordCount(dbf) != static_cast<int>(readLe32(header.bytes, 4)))
        throw Error(ErrorKind::TableFormat, 
            Message(translatable("DBaseTable", "shapelib reads its header otherwise than it is written")));
    std::vector<FieldPlace> places;
    std::size_t offset = 1; // after the deletion mark
    for (int f = 0; f < fieldCount; ++f) {
        char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(dbf, f, fieldName, &width, &decimals);
        const DbaseField& field = header.layout[static_cast<std::size_t>(f)];
        if (static_cast<std::size_t>(width) != field.width || DBFGetNativeFieldType(dbf, f) != field.type)
            throw Error(ErrorKind::TableFormat, Message(
                translatable("DBaseTable", "shapelib reads the field %1 otherwise than it is written"),
                field.name));
        places.push_back(FieldPlace{fieldName, offset, field.width, field.decimals, field.type});
        offset += field.width;
    }
    return places;
}

/// What turning a record's bytes into cells needs besides them.
struct CellReading {
    TableText& text;
    ByteSource* memo;
    bool foxPro;
    bool dbase3;
    std::string& memoScratch;
};

std::string_view withoutTrailingBlanks(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    return text;
}

Cell logicalCell(std::string_view raw, const FieldPlace& field)
{
    // Anything else is no logical value: most likely a text field
    // whose type byte was damaged, which must not read as "unknown".
    const char v = raw[0];
    if (v != '\0' && std::strchr("TtYy", v) != nullptr)
        return Cell::ofInteger(1);
    if (v != '\0' && std::strchr("FfNn", v) != nullptr)
        return Cell::ofInteger(0);
    if (v != '?' && v != ' ' && v != '\0')
        throw Error(ErrorKind::TableFormat, 
            Message(translatable("DBaseTable", "the column %1 holds \"%2\", which is no logical value"),
                    field.name, raw));
    return {};
}

/// The memo block a memo field names: binary in FoxPro's four bytes, digits otherwise; 0 for none.
std::uint32_t memoBlock(std::string_view raw, const FieldPlace& field)
{
    if (raw.size() == 4)
        return readLe32(raw, 0);
    const std::string digits = trimmed(raw);
    if (digits.empty())
        return 0;
    std::uint32_t block = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), block);
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw Error(ErrorKind::TableFormat, 
            Message(translatable("DBaseTable", "the memo column %1 holds no block number"), field.name));
    return block;
}

Cell memoCell(std::string_view raw, const FieldPlace& field, CellReading& reading)
{
    const std::uint32_t block = memoBlock(raw, field);
    if (block == 0)
        return {};
    if (!reading.memo)
        throw Error(ErrorKind::TableFormat, Message(translatable("DBaseTable",
                                                    "the memo column %1 has "
                                                    "texts in a memo file (.DBT) "
                                                    "that is missing"),
                                       field.name));
    const std::optional<std::string_view> text =
        dbaseMemo(*reading.memo, block, reading.foxPro, reading.dbase3, field.name, reading.memoScratch);
    const std::string_view t = withoutTrailingBlanks(text.value_or(std::string_view()));
    if (t.empty())
        return {};
    return Cell::ofText(reading.text.toUtf8(t, field.name.c_str()));
}

/// One field of a record as a cell.
Cell readCell(const char* record, const FieldPlace& field, CellReading& reading)
{
    const std::string_view raw(record + field.offset, field.width);
    switch (field.type) {
    case 'C':
    case 'V': {
        const std::string_view text = withoutTrailingBlanks(raw);
        return text.empty() ? Cell::null() : Cell::ofText(reading.text.toUtf8(text, field.name.c_str()));
    }
    case 'N':
    case 'F': {
        const Cell cell = numberCell(raw, field.name);
        if (cell.kind == Cell::Kind::Integer && field.decimals > 0)
            return Cell::ofReal(static_cast<double>(cell.integer));
        return cell;
    }
    case 'L': return logicalCell(raw, field);
    case 'I': // FoxPro long integer, little-endian
        return raw.size() == 4 ? Cell::ofInteger(static_cast<std::int32_t>(readLe32(raw, 0))) : Cell();
    case 'Y': // FoxPro currency: an integer of ten-thousandths
        return raw.size() == 8
            ? Cell::ofReal(static_cast<double>(static_cast<std::int64_t>(readLe64(raw, 0))) / 10000.0)
            : Cell();
    case 'B':
        if (raw.size() == 8 && reading.foxPro) {
            const std::uint64_t bits = readLe64(raw, 0);
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            return realCell(d);
        }
        return memoCell(raw, field, reading);
    case 'M': return memoCell(raw, field, reading);
    default:
        throw Error(ErrorKind::TableFormat, Message(translatable("DBaseTable",
                                                    "the column %1 has a dBASE field "
                                                    "type ('%2') that this program "
                                                    "does not read"),
                                       field.name, std::string(1, field.type)));
    }
}

void readDbase(const TableSources& bytes, const std::vector<Column>& columns, TableContents& contents,
               const RowSink& sink, const TextReading& reading)
{
    const DbaseHeader header = readDbaseHeader(*bytes.table);
    DbaseFile file{bytes.table, 0};
    const std::unique_ptr<DBFInfo, DbfCloser> dbf = openWithShapelib(file);
    const std::vector<FieldPlace> fields = placeFields(dbf.get(), header);
    std::vector<std::string> names;
    for (const FieldPlace& field : fields)
        names.push_back(field.name);
    const std::vector<int> at = matchColumns(names, columns, contents);
    if (!contents.missingColumns.empty())
        return;
    for (std::size_t c = 0; c < columns.size(); ++c)
        checkFieldRole(header.layout[static_cast<std::size_t>(at[c])], columns[c].role, header.version);

    TableText tableText(reading, dbaseCodePage(static_cast<unsigned char>(header.bytes[29])));
    std::string memoScratch;
    CellReading cells{tableText, bytes.memo, isFoxProVersion(header.version), header.version == 0x83,
                      memoScratch};
    std::vector<Cell> row(columns.size());
    const auto readRecords = [&](bool handOn) {
        for (int r = 0; r < DBFGetRecordCount(dbf.get()); ++r) {
            const char* record = DBFReadTuple(dbf.get(), r);
            if (record == nullptr)
                throw Error(ErrorKind::TableFormat,
                            Message(translatable("DBaseTable", "record %1 cannot be read"), r + 1));
            if (record[0] == '*')
                continue; // deleted
            for (std::size_t c = 0; c < columns.size(); ++c) {
                // Without handing on, only the texts are read: they decide the code page.
                if (handOn || columns[c].role == ColumnRole::Text)
                    row[c] = readCell(record, fields[static_cast<std::size_t>(at[c])], cells);
            }
            if (!handOn)
                continue;
            sink(row);
            ++contents.rows;
        }
    };
    tableText.readInOneCodePage(readRecords);
}

} // namespace

bool looksLikeDbaseTable(std::string_view head)
{
    if (head.size() < 32)
        return false;
    const auto version = static_cast<unsigned char>(head[0]);
    static const std::set<unsigned char> versions = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                                     0x63, 0x83, 0x8B, 0x8C, 0x8E, 0xCB, 0xF5, 0xFB};
    const auto month = static_cast<unsigned char>(head[2]);
    const auto day = static_cast<unsigned char>(head[3]);
    const std::size_t headerSize = readLe16(head, 8);
    const std::size_t recordSize = readLe16(head, 10);
    return versions.contains(version) && month <= 12 && day <= 31 && headerSize >= 32 + 32 + 1
        && recordSize > 1;
}

void readDbaseTable(const TableSources& files, const std::vector<Column>& columns, TableContents& contents,
                    const RowSink& sink, const TextReading& text)
{
    readDbase(files, columns, contents, sink, text);
}

} // namespace plataora::tables
