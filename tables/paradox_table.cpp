// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tables/paradox_table.h"

#include "common/little_endian.h"
#include "tables/table_reading.h"

// A Windows build may be made without pxlib (its source is not always to be
// had); it then reads dBASE tables only, and says so for Paradox ones.
#ifndef PLATAORA_HAVE_PXLIB
#define PLATAORA_HAVE_PXLIB 1
#endif

#if PLATAORA_HAVE_PXLIB
// pxlib's header declares C functions without saying so to C++.
extern "C" {
#include <paradox.h>
}
#endif

#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#if PLATAORA_HAVE_PXLIB
// Declared by pxlib's library but left out of the header Debian ships: reading
// from a stream of one's own is how the table stays in memory.
extern "C" {
int PX_set_io_stream(pxdoc_t* pxdoc,
                     ssize_t (*readproc)(pxdoc_t* p, pxstream_t* stream, size_t numbytes, void* buffer),
                     ssize_t (*writeproc)(pxdoc_t* p, pxstream_t* stream, size_t len, void* data),
                     int (*seekproc)(pxdoc_t* p, pxstream_t* stream, long offset, int whence),
                     long (*tellproc)(pxdoc_t* p, pxstream_t* stream));
int PX_open_stream(pxdoc_t* pxdoc, void* stream);
}
#endif

namespace plataora::tables {

namespace {

using namespace reading;

// The header's file types of a data table, keyed or not (indexes share the
// header); known here too, so that a build without pxlib still tells a Paradox
// table from other files.
constexpr unsigned char kParadoxKeyedTable = 0;
constexpr unsigned char kParadoxUnkeyedTable = 2;
constexpr std::size_t kParadoxHeaderSize = 0x58;

int paradoxVersion(unsigned char id)
{
    if (id == 3)
        return 30;
    if (id == 4)
        return 35;
    if (id >= 5 && id <= 9)
        return 40;
    if (id == 10 || id == 11)
        return 50;
    if (id == 12)
        return 70;
    return 0;
}

#if PLATAORA_HAVE_PXLIB
static_assert(kParadoxKeyedTable == pxfFileTypIndexDB && kParadoxUnkeyedTable == pxfFileTypNonIndexDB);

struct MemoryStream {
    ByteSource* bytes = nullptr;
    std::size_t position = 0;
    std::size_t size() const { return bytes != nullptr ? bytes->size() : 0; }
};

struct ParadoxState {
    MemoryStream table;
    MemoryStream memo;
    std::string firstError;
};

MemoryStream& tableStreamOf(pxdoc_t* p)
{
    return static_cast<ParadoxState*>(p->errorhandler_user_data)->table;
}

// A short read is an error: pxlib checks reads only for a negative result.
ssize_t readTableStream(pxdoc_t* p, pxstream_t*, size_t n, void* buffer)
{
    MemoryStream& s = tableStreamOf(p);
    if (s.position > s.size() || n > s.size() - s.position)
        return -1;
    const std::string_view got = s.bytes->read(s.position, n);
    if (got.size() != n)
        return -1;
    std::memcpy(buffer, got.data(), n);
    s.position += n;
    return static_cast<ssize_t>(n);
}

ssize_t refuseWrite(pxdoc_t*, pxstream_t*, size_t, void*) { return -1; }

int seekIn(MemoryStream& s, long offset, int whence)
{
    long base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<long>(s.position);
    else if (whence == SEEK_END)
        base = static_cast<long>(s.size());
    const long target = base + offset;
    if (target < 0 || static_cast<std::size_t>(target) > s.size())
        return -1;
    s.position = static_cast<std::size_t>(target);
    return 0;
}

int seekTableStream(pxdoc_t* p, pxstream_t*, long offset, int whence)
{
    return seekIn(tableStreamOf(p), offset, whence);
}

long tellTableStream(pxdoc_t* p, pxstream_t*) { return static_cast<long>(tableStreamOf(p).position); }

MemoryStream& memoStreamOf(pxblob_t* b)
{
    return static_cast<ParadoxState*>(b->pxdoc->errorhandler_user_data)->memo;
}

size_t readMemoStream(pxblob_t* b, pxstream_t*, size_t n, void* buffer)
{
    MemoryStream& s = memoStreamOf(b);
    if (s.position > s.size() || n > s.size() - s.position)
        return static_cast<size_t>(-1);
    const std::string_view got = s.bytes->read(s.position, n);
    if (got.size() != n)
        return static_cast<size_t>(-1);
    std::memcpy(buffer, got.data(), n);
    s.position += n;
    return n;
}

int seekMemoStream(pxblob_t* b, pxstream_t*, long offset, int whence)
{
    return seekIn(memoStreamOf(b), offset, whence);
}

long tellMemoStream(pxblob_t* b, pxstream_t*) { return static_cast<long>(memoStreamOf(b).position); }

size_t refuseMemoWrite(pxblob_t*, pxstream_t*, size_t, void*) { return static_cast<size_t>(-1); }

void recordParadoxError(pxdoc_t*, int type, const char* message, void* data)
{
    auto* state = static_cast<ParadoxState*>(data);
    if (type != PX_Warning && state->firstError.empty() && message != nullptr)
        state->firstError = message;
}

struct ParadoxDocDeleter {
    void operator()(pxdoc_t* doc) const
    {
        if (doc->px_blob != nullptr) {
            // The memo's stream is ours, not pxlib's: detach it before pxlib frees the rest.
            doc->px_blob->mb_stream = nullptr;
        }
        PX_delete(doc);
    }
};

constexpr std::size_t kParadoxDataHeaderSize = 0x20;

struct ParadoxLayout {
    int version = 0;
    std::size_t blockSize = 0;
    std::size_t recordSize = 0;
    std::size_t records = 0;
    /// The data blocks that hold records, in the order of their chain: where the
    /// first record lies, and how many follow it.
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
};

// pxlib trusts the header and the chain of data blocks: it follows a chain that
// loops for ever, and copies a table name that has no end. So what it will
// follow is checked here first.
ParadoxLayout checkParadoxLayout(ByteSource& file)
{
    // The header, which its own length field keeps within 64 KiB.
    const std::size_t fileSize = file.size();
    const std::string header(file.read(0, std::min<std::size_t>(fileSize, 0x10000)));
    const std::string_view b = header;
    if (b.size() != std::min<std::size_t>(fileSize, 0x10000))
        throw Error(
            ErrorKind::TableFormat,
            Message(translatable("ParadoxTable", "the file is cut short: its header cannot be read")));
    if (!looksLikeParadoxTable(b))
        throw Error(
            ErrorKind::TableFormat,
            Message(translatable("ParadoxTable", "the file is not a Paradox table (its header is not one)")));
    ParadoxLayout layout;
    layout.recordSize = readLe16(b, 0x00);
    const std::size_t headerSize = readLe16(b, 0x02);
    layout.blockSize = static_cast<std::size_t>(static_cast<unsigned char>(b[0x05])) * 1024;
    layout.records = readLe32(b, 0x06);
    const std::size_t fileBlocks = readLe16(b, 0x0C);
    const std::size_t firstBlock = readLe16(b, 0x0E);
    const std::size_t fields = readLe16(b, 0x21);
    layout.version = paradoxVersion(static_cast<unsigned char>(b[0x39]));
    if (headerSize > fileSize
        || (layout.version >= 40 && fileSize < kParadoxHeaderSize + kParadoxDataHeaderSize))
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable", "the file is cut short: its header is incomplete")));
    std::uint32_t encryption = readLe32(b, 0x25);
    if (encryption == 0xFF00FF00) // the real value is in the later header
        encryption = layout.version >= 40 ? readLe32(b, kParadoxHeaderSize + 4) : 0;
    if (encryption != 0)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable",
                                         "the table is protected by a password; this "
                                         "program reads only tables without one")));
    if (headerSize > fileSize)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable", "the file is cut short: its header is incomplete")));
    if (fields == 0 || fields > 255)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable", "the header gives %1 fields"), fields));
    const std::size_t fieldInfo = kParadoxHeaderSize + (layout.version >= 40 ? kParadoxDataHeaderSize : 0);
    const std::size_t tableNameLength = layout.version >= 70 ? 261 : 79;
    const std::size_t tableName = fieldInfo + 2 * fields + 4 + 4 * fields;
    if (tableName + tableNameLength > headerSize)
        throw Error(
            ErrorKind::TableFormat,
            Message(translatable("ParadoxTable", "the header is too short for its %1 fields"), fields));
    if (b.substr(tableName, tableNameLength).find('\0') == std::string_view::npos)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable", "the header's table name has no end")));
    std::size_t fieldBytes = 0;
    for (std::size_t f = 0; f < fields; ++f) {
        const auto type = static_cast<unsigned char>(b[fieldInfo + 2 * f]);
        const auto size = static_cast<unsigned char>(b[fieldInfo + 2 * f + 1]);
        if (size == 0)
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("ParadoxTable", "a field of the header has no size")));
        fieldBytes += type == pxfBCD ? 17 : size;
    }
    if (fieldBytes != layout.recordSize)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable", "the fields do not add up to the record size")));
    if (layout.blockSize < 6 + layout.recordSize)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable", "a record is larger than a data block")));
    if (headerSize + fileBlocks * layout.blockSize > fileSize)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable",
                                         "the file is cut short: the header counts "
                                         "%1 data blocks, more than the file holds"),
                            fileBlocks));

    // Walk the blocks as pxlib will, counting the records they hold. pxlib
    // follows the chain from the first block whatever the block count says,
    // and frees its block list twice when a block of the chain is not there:
    // an empty table must name no first block.
    std::vector<bool> seen(fileBlocks + 1, false);
    std::size_t counted = 0;
    std::size_t block = firstBlock;
    while (block != 0) {
        if (block > fileBlocks || seen[block])
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("ParadoxTable", "the chain of data blocks is broken")));
        seen[block] = true;
        const std::string_view blockHead = file.read(headerSize + (block - 1) * layout.blockSize, 6);
        if (blockHead.size() != 6)
            throw Error(
                ErrorKind::TableFormat,
                Message(translatable("ParadoxTable", "the file is cut short: a data block cannot be read")));
        const auto used = static_cast<std::int16_t>(readLe16(blockHead, 4));
        if (used >= 0) {
            const std::size_t inBlock = static_cast<std::size_t>(used) / layout.recordSize + 1;
            if (6 + inBlock * layout.recordSize > layout.blockSize)
                throw Error(
                    ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable", "a data block claims more records than it holds")));
            counted += inBlock;
            layout.blocks.emplace_back(headerSize + (block - 1) * layout.blockSize + 6, inBlock);
        }
        block = readLe16(blockHead, 0);
    }
    if (counted != layout.records)
        throw Error(
            ErrorKind::TableFormat,
            Message(translatable("ParadoxTable", "the header counts %1 records but the data blocks hold %2"),
                    layout.records, counted));
    return layout;
}

template <typename T>
struct PxFree {
    pxdoc_t* doc;
    T* value;
    ~PxFree()
    {
        if (value != nullptr)
            doc->free(doc, value);
    }
};

Cell paradoxCell(pxdoc_t* doc, const pxfield_t& field, char* data, TableText& text, std::size_t memoSize)
{
    // Only a message or a damaged number needs the name as a string.
    const char* const name = field.px_fname != nullptr ? field.px_fname : "?";
    switch (field.px_ftype) {
    case pxfAlpha: {
        char* value = nullptr;
        const int r = PX_get_data_alpha(doc, data, field.px_flen, &value);
        PxFree<char> hold{doc, value};
        if (r <= 0 || value == nullptr)
            return Cell::null();
        const std::string_view raw(value, strnlen(value, static_cast<std::size_t>(field.px_flen)));
        return raw.empty() ? Cell::null() : Cell::ofText(text.toUtf8(raw, name));
    }
    case pxfShort: {
        short value = 0;
        return PX_get_data_short(doc, data, field.px_flen, &value) > 0 ? Cell::ofInteger(value)
                                                                       : Cell::null();
    }
    case pxfLong:
    case pxfAutoInc: {
        long value = 0;
        return PX_get_data_long(doc, data, field.px_flen, &value) > 0 ? Cell::ofInteger(value) : Cell::null();
    }
    case pxfNumber:
    case pxfCurrency: {
        double value = 0;
        return PX_get_data_double(doc, data, field.px_flen, &value) > 0 ? realCell(value) : Cell::null();
    }
    case pxfBCD: {
        // pxlib leaks its buffer where the digits' count disagrees with the field's,
        // so that case is caught here first.
        const auto head = static_cast<unsigned char>(data[0]);
        if (head == 0)
            return Cell::null();
        if ((head & 0x3F) != field.px_fdc)
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("ParadoxTable", "a number of the column %1 is damaged"), name));
        char* value = nullptr;
        const int r = PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(data), field.px_fdc, &value);
        PxFree<char> hold{doc, value};
        if (r <= 0 || value == nullptr)
            return Cell::null();
        return numberCell(value, std::string(name));
    }
    case pxfLogical: {
        char value = 0;
        return PX_get_data_byte(doc, data, field.px_flen, &value) > 0 ? Cell::ofInteger(value != 0 ? 1 : 0)
                                                                      : Cell::null();
    }
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: {
        if (field.px_flen < 11)
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("ParadoxTable", "the memo column %1 is too short"), name));
        const std::size_t leader = static_cast<std::size_t>(field.px_flen) - 10;
        const std::string_view pointer(data + leader, 10);
        const std::uint32_t size = readLe32(pointer, 4);
        if (size == 0) {
            // The record keeps a copy of a memo's start: text there with no
            // memo behind it is a text field whose type byte was changed.
            if (std::any_of(data, data + leader, [](char c) { return c != '\0'; }))
                throw Error(ErrorKind::TableFormat,
                            Message(translatable("ParadoxTable",
                                                 "the memo column %1 holds text in its records "
                                                 "but no memo: its type was changed"),
                                    name));
            return Cell::null();
        }
        if (size > leader && size > memoSize)
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("ParadoxTable",
                                             "a text of the memo column %1 lies "
                                             "beyond the end of the memo file (.MB)"),
                                name));
        int mod = 0;
        int blobSize = 0;
        char* value = nullptr;
        const int r = PX_get_data_blob(doc, data, field.px_flen, &mod, &blobSize, &value);
        PxFree<char> hold{doc, value};
        if (r < 0)
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("ParadoxTable",
                                             "a text of the memo column %1 cannot "
                                             "be read from the memo file (.MB)"),
                                name));
        if (r == 0 || value == nullptr || blobSize <= 0)
            return Cell::null();
        std::string_view raw(value, static_cast<std::size_t>(blobSize));
        if (const auto nul = raw.find('\0'); nul != std::string_view::npos)
            raw = raw.substr(0, nul);
        return raw.empty() ? Cell::null() : Cell::ofText(text.toUtf8(raw, name));
    }
    default:
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable",
                                         "the column %1 has a Paradox field type "
                                         "(%2) that this program does not read"),
                            name, static_cast<int>(field.px_ftype)));
    }
}

/// pxlib copies a fixed-size field by the width the header gives it, into a
/// buffer of the type's own size: a header that gives another width would have
/// it read stray bytes or write past that buffer. Such a column is damaged.
void checkParadoxFieldWidth(const pxfield_t& field)
{
    int width = 0;
    switch (field.px_ftype) {
    case pxfShort: width = 2; break;
    case pxfLong:
    case pxfAutoInc: width = 4; break;
    case pxfNumber:
    case pxfCurrency: width = 8; break;
    case pxfLogical: width = 1; break;
    case pxfBCD:
        // 17 bytes: a sign and exponent byte, then 32 digits; at most 32 of them after the point.
        if (field.px_fdc > 32)
            throw Error(ErrorKind::TableFormat,
                        Message(translatable("ParadoxTable",
                                             "the column %1 gives a number more "
                                             "decimal places than it holds"),
                                field.px_fname ? field.px_fname : "?"));
        width = 17;
        break;
    default: return;
    }
    if (field.px_flen != width)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable",
                                         "the column %1 is %2 bytes wide, where its "
                                         "type takes %3"),
                            field.px_fname ? field.px_fname : "?", field.px_flen, width));
}

/// The memo file's name beside the table's, in the same letter case ("PERSONAL.MB", "personal.mb").
std::string memoFileName(std::string_view tableFileName)
{
    const std::string_view stem = tableFileName.substr(0, tableFileName.rfind('.'));
    const std::string_view extension = tableFileName.substr(stem.size());
    const bool lowerCase = extension.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos;
    return std::string(stem) + (lowerCase ? ".mb" : ".MB");
}

/// A table with memo, BLOb, OLE or graphic fields keeps their contents in its
/// .MB file: without that file it is refused whole, as Paradox itself refuses
/// it, rather than read with some of its texts cut to what the records hold.
void refuseWithoutMemoFile(const pxhead_t& head, std::string_view tableFileName)
{
    for (int f = 0; f < head.px_numfields; ++f) {
        const int type = head.px_fields[f].px_ftype;
        if (type == pxfMemoBLOb || type == pxfBLOb || type == pxfFmtMemoBLOb || type == pxfOLE
            || type == pxfGraphic)
            throw Error(
                ErrorKind::TableFormat,
                Message(
                    translatable(
                        "ParadoxTable",
                        "its memo file %1, where the table keeps the texts of its memo fields, is missing"),
                    tableFileName.empty() ? std::string("(.MB)") : memoFileName(tableFileName)));
    }
}

/// How messages name a Paradox field type.
std::string paradoxTypeName(int type)
{
    switch (type) {
    case pxfAlpha: return "Alpha";
    case pxfDate: return "Date";
    case pxfShort: return "Short";
    case pxfLong: return "Long";
    case pxfCurrency: return "Money";
    case pxfNumber: return "Number";
    case pxfLogical: return "Logical";
    case pxfMemoBLOb: return "Memo";
    case pxfBLOb: return "Binary";
    case pxfFmtMemoBLOb: return "Formatted Memo";
    case pxfOLE: return "OLE";
    case pxfGraphic: return "Graphic";
    case pxfTime: return "Time";
    case pxfTimestamp: return "Timestamp";
    case pxfAutoInc: return "Autoincrement";
    case pxfBCD: return "BCD";
    case pxfBytes: return "Bytes";
    default: return "(" + std::to_string(type) + ")";
    }
}

/// Whether a field of this type can hold what the reports need of the column.
/// A header whose type byte was changed while its width still fits the new
/// type would otherwise read every value wrongly and say nothing.
void checkParadoxFieldRole(const pxfield_t& field, ColumnRole role)
{
    const int type = field.px_ftype;
    const bool fits = role == ColumnRole::Number
        ? (type == pxfShort || type == pxfLong || type == pxfAutoInc || type == pxfNumber || type == pxfCurrency
           || type == pxfBCD)
        : (type == pxfAlpha || type == pxfMemoBLOb || type == pxfFmtMemoBLOb);
    if (!fits)
        refuseFieldType(field.px_fname != nullptr ? field.px_fname : "?", paradoxTypeName(type), role);
}

void readParadox(const TableSources& bytes, const std::vector<Column>& columns, TableContents& contents,
                 const RowSink& sink, const TextReading& reading)
{
    const ParadoxLayout layout = checkParadoxLayout(*bytes.table);

    ParadoxState state;
    state.table.bytes = bytes.table;
    std::unique_ptr<pxdoc_t, ParadoxDocDeleter> doc(
        PX_new3(recordParadoxError, nullptr, nullptr, nullptr, &state));
    if (!doc)
        throw Error(ErrorKind::TableFormat, Message(translatable("ParadoxTable", "out of memory")));
    if (PX_set_io_stream(doc.get(), readTableStream, refuseWrite, seekTableStream, tellTableStream) < 0)
        throw Error(ErrorKind::TableFormat, Message(translatable("ParadoxTable", "out of memory")));
    // What PX_open_fp sets up around its own stream (the tables read here are never encrypted,
    // so pxlib's decrypting layer has nothing to do).
    doc->read = reinterpret_cast<decltype(doc->read)>(readTableStream);
    doc->seek = seekTableStream;
    doc->tell = tellTableStream;
    doc->write = reinterpret_cast<decltype(doc->write)>(refuseWrite);
    if (PX_open_stream(doc.get(), nullptr) < 0)
        throw Error(ErrorKind::TableFormat,
                    Message(translatable("ParadoxTable", "pxlib cannot read it: %1"), state.firstError));
    doc->last_position = doc->px_head->px_numrecords - 1;
    if (!bytes.memo)
        refuseWithoutMemoFile(*doc->px_head, bytes.tableFileName);

    pxstream_t memoStream{};
    if (bytes.memo) {
        state.memo.bytes = bytes.memo;
        pxblob_t* blob = PX_new_blob(doc.get());
        if (blob == nullptr)
            throw Error(ErrorKind::TableFormat, Message(translatable("ParadoxTable", "out of memory")));
        memoStream.type = pxfIOStream;
        memoStream.mode = pxfFileRead;
        memoStream.close = 0;
        blob->mb_stream = &memoStream;
        blob->read = readMemoStream;
        blob->seek = seekMemoStream;
        blob->tell = tellMemoStream;
        blob->write = refuseMemoWrite;
    }

    const pxhead_t* head = doc->px_head;
    std::vector<std::string> names;
    std::vector<std::size_t> offsets;
    std::size_t offset = 0;
    for (int f = 0; f < head->px_numfields; ++f) {
        names.emplace_back(head->px_fields[f].px_fname != nullptr ? head->px_fields[f].px_fname : "");
        offsets.push_back(offset);
        offset += static_cast<std::size_t>(head->px_fields[f].px_flen);
    }
    const std::vector<int> at = matchColumns(names, columns, contents);
    if (!contents.missingColumns.empty())
        return;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        checkParadoxFieldRole(head->px_fields[at[c]], columns[c].role);
        checkParadoxFieldWidth(head->px_fields[at[c]]);
    }

    // Only versions from 4 on name a code page; one that cannot hold Romanian
    // letters says nothing of what the texts are in.
    TableText text(reading, layout.version >= 40 ? head->px_doscodepage : 0);
    const std::size_t memoSize = bytes.memo ? bytes.memo->size() : 0;
    std::vector<char> record(layout.recordSize + 1);
    std::vector<Cell> row(columns.size());
    // The records block by block along the chain, in the order pxlib numbers
    // them: its own lookup of a record by number walks its list of blocks from
    // the start each time, which grows with the square of the table's size.
    const auto readRecords = [&](bool handOn) {
        std::size_t number = 0;
        for (const auto& [first, count] : layout.blocks) {
            for (std::size_t r = 0; r < count; ++r) {
                const std::string_view stored =
                    bytes.table->read(first + r * layout.recordSize, layout.recordSize);
                ++number;
                if (stored.size() != layout.recordSize)
                    throw Error(ErrorKind::TableFormat,
                                Message(translatable("ParadoxTable",
                                                     "record %1 cannot be read: the file is cut short"),
                                        number));
                std::memcpy(record.data(), stored.data(), layout.recordSize);
                for (std::size_t c = 0; c < columns.size(); ++c) {
                    if (!handOn && columns[c].role != ColumnRole::Text)
                        continue; // only the texts decide the code page
                    const auto f = static_cast<std::size_t>(at[c]);
                    row[c] = paradoxCell(doc.get(), head->px_fields[f], record.data() + offsets[f], text,
                                         memoSize);
                }
                if (handOn) {
                    sink(row);
                    ++contents.rows;
                }
            }
        }
    };
    text.readInOneCodePage(readRecords);
}
#else
void readParadox(const TableSources&, const std::vector<Column>&, TableContents&, const RowSink&,
                 const TextReading&)
{
    throw Error(ErrorKind::TableFormat,
                Message(translatable("ParadoxTable",
                                     "this build of the program was made without "
                                     "pxlib, the library that reads Paradox tables, so "
                                     "it reads none: save the tables as dBASE tables "
                                     "(.DBF), which it reads, or use a build made with "
                                     "pxlib")));
}
#endif

} // namespace

bool looksLikeParadoxTable(std::string_view head)
{
    if (head.size() < kParadoxHeaderSize)
        return false;
    const std::size_t recordSize = readLe16(head, 0x00);
    const std::size_t headerSize = readLe16(head, 0x02);
    const auto fileType = static_cast<unsigned char>(head[0x04]);
    const auto blockKb = static_cast<unsigned char>(head[0x05]);
    const int version = paradoxVersion(static_cast<unsigned char>(head[0x39]));
    // Data tables only (keyed or not); indexes share the header but hold no rows.
    return (fileType == kParadoxKeyedTable || fileType == kParadoxUnkeyedTable) && blockKb >= 1
        && blockKb <= 32 && version != 0 && recordSize > 0 && headerSize >= kParadoxHeaderSize
        && headerSize % 0x800 == 0;
}

void readParadoxTable(const TableSources& files, const std::vector<Column>& columns, TableContents& contents,
                      const RowSink& sink, const TextReading& text)
{
    readParadox(files, columns, contents, sink, text);
}

} // namespace plataora::tables
