#include "data/legacy_table.h"

#include "common/text_encoding.h"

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
#include <shapefil.h>

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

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

namespace plataora::legacy {

namespace {

// 0x80-0xFF of DOS code page 852 (Central European); Windows-1250 is the
// settings reader's own.
constexpr std::array<char16_t, 128> kDos852High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE,
    0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6,
    0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D,
    0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C,
    0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

/// How a table's texts are to be read.
struct TextCodePage {
    int number = 0; // 0: the table names none
};

std::string toUtf8(std::string_view bytes, TextCodePage page, const char* column)
{
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return std::string(bytes);
    char32_t (*decode)(unsigned char) = nullptr;
    if (page.number == 1250)
        decode = windows1250ToCodePoint;
    else if (page.number == 852)
        decode = dos852ToCodePoint;
    else if (page.number == 0) {
        // No code page given: the same rule as the settings file's.
        if (isValidUtf8(bytes))
            return std::string(bytes);
        decode = windows1250ToCodePoint;
    } else if (page.number < 0) {
        throw TableFormatError("the column " + std::string(column)
                               + " holds text in the code page of language driver "
                               + std::to_string(-page.number)
                               + ", which this program does not read (only code pages 1250 and 852)");
    } else {
        throw TableFormatError("the column " + std::string(column) + " holds text in code page "
                               + std::to_string(page.number)
                               + ", which this program does not read (only 1250 and 852)");
    }
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            appendUtf8(out, decode(b));
    }
    return out;
}

std::uint16_t le16(std::string_view b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at])
                                      | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t le32(std::string_view b, std::size_t at)
{
    return static_cast<std::uint32_t>(le16(b, at)) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}

std::uint32_t be32(std::string_view b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

/// Where each column asked for is found among the table's fields (-1: missing).
std::vector<int> matchColumns(const std::vector<std::string>& fieldNames,
                              const std::vector<std::string>& columns, TableContents& contents)
{
    std::vector<int> at(columns.size(), -1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string wanted = lower(columns[c]);
        for (std::size_t f = 0; f < fieldNames.size(); ++f) {
            if (lower(fieldNames[f]) == wanted) {
                at[c] = static_cast<int>(f);
                break;
            }
        }
        if (at[c] < 0)
            contents.missingColumns.push_back(columns[c]);
    }
    return at;
}

std::string_view trimmedView(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0'))
        --e;
    return s.substr(b, e - b);
}

std::string trimmed(std::string_view s) { return std::string(trimmedView(s)); }

/// A number written out in decimal: an integer where it has no fraction and
/// fits, else the nearest double, as SQLite reads a literal.
Cell numberCell(std::string_view written, const std::string& column)
{
    std::string_view text = trimmedView(written);
    if (text.empty() || text.find_first_not_of('*') == std::string_view::npos)
        return Cell::null(); // blank, or the overflow stars dBASE writes
    // Most numbers are read as they are written; a decimal comma or a plus
    // sign needs a copy to mend.
    std::string mended;
    if (text.find(',') != std::string_view::npos || text.front() == '+') {
        mended = text;
        std::replace(mended.begin(), mended.end(), ',', '.');
        if (mended.front() == '+')
            mended.erase(0, 1);
        text = mended;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(first, last, v);
        if (ec == std::errc() && end == last)
            return Cell::ofInteger(v);
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(first, last, d);
    // Digits only: from_chars would also take "nan" and "inf", which no table writes.
    const bool digits = text.find_first_not_of("0123456789.eE+-") == std::string_view::npos;
    if (ec != std::errc() || end != last || !digits)
        throw TableFormatError("the column " + column + " holds \"" + std::string(text)
                               + "\", which is no number");
    return Cell::ofReal(d);
}

/// A stored double; the bits of no number (only a damaged file has them) are
/// no value, as SQLite stores them.
Cell realCell(double value) { return std::isnan(value) ? Cell::null() : Cell::ofReal(value); }

// ---------------------------------------------------------------- Paradox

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
        throw TableFormatError("the file is cut short: its header cannot be read");
    if (!looksLikeParadoxTable(b))
        throw TableFormatError("the file is not a Paradox table (its header is not one)");
    ParadoxLayout layout;
    layout.recordSize = le16(b, 0x00);
    const std::size_t headerSize = le16(b, 0x02);
    layout.blockSize = static_cast<std::size_t>(static_cast<unsigned char>(b[0x05])) * 1024;
    layout.records = le32(b, 0x06);
    const std::size_t fileBlocks = le16(b, 0x0C);
    const std::size_t firstBlock = le16(b, 0x0E);
    const std::size_t fields = le16(b, 0x21);
    layout.version = paradoxVersion(static_cast<unsigned char>(b[0x39]));
    if (headerSize > fileSize
        || (layout.version >= 40 && fileSize < kParadoxHeaderSize + kParadoxDataHeaderSize))
        throw TableFormatError("the file is cut short: its header is incomplete");
    std::uint32_t encryption = le32(b, 0x25);
    if (encryption == 0xFF00FF00) // the real value is in the later header
        encryption = layout.version >= 40 ? le32(b, kParadoxHeaderSize + 4) : 0;
    if (encryption != 0)
        throw TableFormatError("the table is protected by a password; this program reads only "
                               "tables without one");
    if (headerSize > fileSize)
        throw TableFormatError("the file is cut short: its header is incomplete");
    if (fields == 0 || fields > 255)
        throw TableFormatError("the header gives " + std::to_string(fields) + " fields");
    const std::size_t fieldInfo = kParadoxHeaderSize + (layout.version >= 40 ? kParadoxDataHeaderSize : 0);
    const std::size_t tableNameLength = layout.version >= 70 ? 261 : 79;
    const std::size_t tableName = fieldInfo + 2 * fields + 4 + 4 * fields;
    if (tableName + tableNameLength > headerSize)
        throw TableFormatError("the header is too short for its " + std::to_string(fields) + " fields");
    if (b.substr(tableName, tableNameLength).find('\0') == std::string_view::npos)
        throw TableFormatError("the header's table name has no end");
    std::size_t fieldBytes = 0;
    for (std::size_t f = 0; f < fields; ++f) {
        const auto type = static_cast<unsigned char>(b[fieldInfo + 2 * f]);
        const auto size = static_cast<unsigned char>(b[fieldInfo + 2 * f + 1]);
        if (size == 0)
            throw TableFormatError("a field of the header has no size");
        fieldBytes += type == pxfBCD ? 17 : size;
    }
    if (fieldBytes != layout.recordSize)
        throw TableFormatError("the fields do not add up to the record size");
    if (layout.blockSize < 6 + layout.recordSize)
        throw TableFormatError("a record is larger than a data block");
    if (headerSize + fileBlocks * layout.blockSize > fileSize)
        throw TableFormatError("the file is cut short: the header counts " + std::to_string(fileBlocks)
                               + " data blocks, more than the file holds");

    // Walk the blocks as pxlib will, counting the records they hold. pxlib
    // follows the chain from the first block whatever the block count says,
    // and frees its block list twice when a block of the chain is not there:
    // an empty table must name no first block.
    std::vector<bool> seen(fileBlocks + 1, false);
    std::size_t counted = 0;
    std::size_t block = firstBlock;
    while (block != 0) {
        if (block > fileBlocks || seen[block])
            throw TableFormatError("the chain of data blocks is broken");
        seen[block] = true;
        const std::string_view blockHead = file.read(headerSize + (block - 1) * layout.blockSize, 6);
        if (blockHead.size() != 6)
            throw TableFormatError("the file is cut short: a data block cannot be read");
        const auto used = static_cast<std::int16_t>(le16(blockHead, 4));
        if (used >= 0) {
            const std::size_t inBlock = static_cast<std::size_t>(used) / layout.recordSize + 1;
            if (6 + inBlock * layout.recordSize > layout.blockSize)
                throw TableFormatError("a data block claims more records than it holds");
            counted += inBlock;
            layout.blocks.emplace_back(headerSize + (block - 1) * layout.blockSize + 6, inBlock);
        }
        block = le16(blockHead, 0);
    }
    if (counted != layout.records)
        throw TableFormatError("the header counts " + std::to_string(layout.records)
                               + " records but the data blocks hold " + std::to_string(counted));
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

Cell paradoxCell(pxdoc_t* doc, const pxfield_t& field, char* data, TextCodePage page, std::size_t memoSize)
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
        return raw.empty() ? Cell::null() : Cell::ofText(toUtf8(raw, page, name));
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
            throw TableFormatError(std::string("a number of the column ") + name + " is damaged");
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
            throw TableFormatError(std::string("the memo column ") + name + " is too short");
        const std::size_t leader = static_cast<std::size_t>(field.px_flen) - 10;
        const std::string_view pointer(data + leader, 10);
        const std::uint32_t size = le32(pointer, 4);
        if (size == 0)
            return Cell::null();
        if (size > leader && size > memoSize)
            throw TableFormatError(std::string("a text of the memo column ") + name
                                   + " lies beyond the end of the memo file (.MB)");
        int mod = 0;
        int blobSize = 0;
        char* value = nullptr;
        const int r = PX_get_data_blob(doc, data, field.px_flen, &mod, &blobSize, &value);
        PxFree<char> hold{doc, value};
        if (r < 0)
            throw TableFormatError(std::string("a text of the memo column ") + name
                                   + " cannot be read from the memo file (.MB)");
        if (r == 0 || value == nullptr || blobSize <= 0)
            return Cell::null();
        std::string_view raw(value, static_cast<std::size_t>(blobSize));
        if (const auto nul = raw.find('\0'); nul != std::string_view::npos)
            raw = raw.substr(0, nul);
        return raw.empty() ? Cell::null() : Cell::ofText(toUtf8(raw, page, name));
    }
    default:
        throw TableFormatError(std::string("the column ") + name + " has a Paradox field type ("
                               + std::to_string(field.px_ftype) + ") that this program does not read");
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
            throw TableFormatError(std::string("the column ") + (field.px_fname ? field.px_fname : "?")
                                   + " gives a number more decimal places than it holds");
        width = 17;
        break;
    default: return;
    }
    if (field.px_flen != width)
        throw TableFormatError(std::string("the column ") + (field.px_fname ? field.px_fname : "?") + " is "
                               + std::to_string(field.px_flen) + " bytes wide, where its type takes "
                               + std::to_string(width));
}

void readParadox(const TableSources& bytes, const std::vector<std::string>& columns, TableContents& contents,
                 const RowSink& sink)
{
    const ParadoxLayout layout = checkParadoxLayout(*bytes.table);

    ParadoxState state;
    state.table.bytes = bytes.table;
    std::unique_ptr<pxdoc_t, ParadoxDocDeleter> doc(
        PX_new3(recordParadoxError, nullptr, nullptr, nullptr, &state));
    if (!doc)
        throw TableFormatError("out of memory");
    if (PX_set_io_stream(doc.get(), readTableStream, refuseWrite, seekTableStream, tellTableStream) < 0)
        throw TableFormatError("out of memory");
    // What PX_open_fp sets up around its own stream (the tables read here are never encrypted,
    // so pxlib's decrypting layer has nothing to do).
    doc->read = reinterpret_cast<decltype(doc->read)>(readTableStream);
    doc->seek = seekTableStream;
    doc->tell = tellTableStream;
    doc->write = reinterpret_cast<decltype(doc->write)>(refuseWrite);
    if (PX_open_stream(doc.get(), nullptr) < 0)
        throw TableFormatError("pxlib cannot read it: " + state.firstError);
    doc->last_position = doc->px_head->px_numrecords - 1;

    pxstream_t memoStream{};
    if (bytes.memo) {
        state.memo.bytes = bytes.memo;
        pxblob_t* blob = PX_new_blob(doc.get());
        if (blob == nullptr)
            throw TableFormatError("out of memory");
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
    for (const int f : at)
        checkParadoxFieldWidth(head->px_fields[f]);

    const TextCodePage page{layout.version >= 40 ? head->px_doscodepage : 0};
    const std::size_t memoSize = bytes.memo ? bytes.memo->size() : 0;
    std::vector<char> record(layout.recordSize + 1);
    std::vector<Cell> row(columns.size());
    // The records block by block along the chain, in the order pxlib numbers
    // them: its own lookup of a record by number walks its list of blocks from
    // the start each time, which grows with the square of the table's size.
    for (const auto& [first, count] : layout.blocks) {
        for (std::size_t r = 0; r < count; ++r) {
            const std::string_view stored =
                bytes.table->read(first + r * layout.recordSize, layout.recordSize);
            if (stored.size() != layout.recordSize)
                throw TableFormatError("record " + std::to_string(contents.rows + 1)
                                       + " cannot be read: the file is cut short");
            std::memcpy(record.data(), stored.data(), layout.recordSize);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const auto f = static_cast<std::size_t>(at[c]);
                row[c] =
                    paradoxCell(doc.get(), head->px_fields[f], record.data() + offsets[f], page, memoSize);
            }
            sink(row);
            ++contents.rows;
        }
    }
}
#else
void readParadox(const TableSources&, const std::vector<std::string>&, TableContents&, const RowSink&)
{
    throw TableFormatError("this build of the program was made without pxlib, the library that reads "
                           "Paradox tables, so it reads none: save the tables as dBASE tables (.DBF), "
                           "which it reads, or use a build made with pxlib");
}
#endif

// ---------------------------------------------------------------- dBASE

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

int dbaseCodePage(unsigned char languageDriver)
{
    switch (languageDriver) {
    case 0x00: return 0;
    case 0x1F: // Czech OEM
    case 0x22: // Hungarian OEM
    case 0x23: // Polish OEM
    case 0x40: // Romanian OEM
    case 0x64: // Eastern European MS-DOS
    case 0x87: // Slovenian OEM
        return 852;
    case 0xC8: // Eastern European Windows
        return 1250;
    default: return -static_cast<int>(languageDriver);
    }
}

/// Exactly `n` bytes of a source from `at` on, which the caller has checked lie
/// within it; a file that cannot be read there reads as one cut short.
std::string_view readExactly(ByteSource& source, std::size_t at, std::size_t n)
{
    const std::string_view got = source.read(at, n);
    if (got.size() != n)
        throw TableFormatError("the file is cut short: it cannot be read where its header says");
    return got;
}

/// The text of a memo from a dBASE (.DBT) or FoxPro (.FPT) memo file; valid until
/// the next read of the memo file or the next use of `scratch`.
std::optional<std::string_view> dbaseMemo(ByteSource& memo, std::uint32_t block, bool foxPro, bool dbase3,
                                          const std::string& column, std::string& scratch)
{
    const auto beyond = [&] {
        return TableFormatError("a text of the memo column " + column
                                + " lies beyond the end of the memo file");
    };
    const std::size_t memoSize = memo.size();
    if (memoSize < 512)
        throw TableFormatError("the memo file is cut short");
    if (foxPro) {
        const std::string_view head = readExactly(memo, 0, 8);
        const std::size_t blockSize = static_cast<std::size_t>(static_cast<unsigned char>(head[6])) << 8
            | static_cast<unsigned char>(head[7]);
        if (blockSize == 0)
            throw TableFormatError("the memo file's header gives no block size");
        const std::size_t at = static_cast<std::size_t>(block) * blockSize;
        if (at + 8 > memoSize || at < 8)
            throw beyond();
        const std::size_t length = be32(readExactly(memo, at + 4, 4), 0);
        if (length > memoSize - at - 8)
            throw beyond();
        return readExactly(memo, at + 8, length);
    }
    std::size_t blockSize = dbase3 ? 512 : le16(readExactly(memo, 20, 2), 0);
    if (blockSize == 0)
        blockSize = 512;
    const std::size_t at = static_cast<std::size_t>(block) * blockSize;
    if (at >= memoSize || block == 0)
        throw beyond();
    const std::size_t restSize = memoSize - at;
    if (restSize >= 8) {
        const std::string_view blockHead = readExactly(memo, at, 8);
        if (le32(blockHead, 0) == 0x0008FFFF) {
            // dBASE IV: a block header with the length, its own eight bytes included.
            const std::size_t length = le32(blockHead, 4);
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

/// The field descriptions, once the header has been checked against itself and
/// against the file's length. Every record is read at the place and width the
/// header gives it, so a header that is off by one byte anywhere (a field's
/// width, the record size, the count a writer had not updated yet) would read
/// fewer records or shifted values without a word: such a table is refused.
std::vector<DbaseField> checkDbaseLayout(std::string_view b, ByteSource& file)
{
    // `b` holds the header, which its own length field keeps within 64 KiB.
    const auto version = static_cast<unsigned char>(b[0]);
    const std::size_t records = le32(b, 4);
    const std::size_t headerSize = le16(b, 8);
    const std::size_t recordSize = le16(b, 10);
    const std::size_t fileSize = file.size();
    if (headerSize > fileSize)
        throw TableFormatError("the file is cut short: its header is incomplete");

    // The field descriptions run from byte 32 to the end-of-fields mark, 0x0D.
    std::vector<DbaseField> fields;
    std::size_t at = 32;
    for (;;) {
        if (at >= headerSize)
            throw TableFormatError("the header's field descriptions have no end mark within its "
                                   + std::to_string(headerSize) + " bytes");
        if (b[at] == '\x0D')
            break;
        if (at + 32 > headerSize)
            throw TableFormatError("the header's last field description is cut short");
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
        throw TableFormatError("the header describes no field");

    // Visual FoxPro keeps 263 bytes for the database container's name after the mark.
    const std::size_t described = at + 1 + (version == 0x30 || version == 0x31 || version == 0x32 ? 263 : 0);
    const bool padded = headerSize == described + 1 && b[described] == '\0'; // a few writers add one zero
    if (headerSize != described && !padded)
        throw TableFormatError("the header says it is " + std::to_string(headerSize) + " bytes long, but its "
                               + std::to_string(fields.size()) + " field descriptions make it "
                               + std::to_string(described));

    std::set<std::string> names;
    std::size_t widths = 1; // the deletion mark
    for (const DbaseField& f : fields) {
        const std::string shown = f.name.empty() ? std::string("without a name") : f.name;
        if (f.name.empty() || !names.insert(lower(f.name)).second)
            throw TableFormatError("the header names the field " + shown
                                   + " twice, or names a field not at all");
        const auto expect = [&](bool fits, const char* what) {
            if (!fits)
                throw TableFormatError("the field " + shown + " of type '" + std::string(1, f.type) + "' is "
                                       + std::to_string(f.width) + " bytes wide, where its type takes "
                                       + what);
        };
        switch (f.type) {
        case 'C': expect(f.width >= 1, "at least 1"); break;
        case 'N':
        case 'F':
            expect(f.width >= 1 && f.width <= 32, "1 to 32");
            if (f.decimals > 0 && static_cast<std::size_t>(f.decimals) + 2 > f.width)
                throw TableFormatError("the field " + shown + " has " + std::to_string(f.decimals)
                                       + " decimals, more than its width of " + std::to_string(f.width)
                                       + " leaves room for");
            break;
        case 'L': expect(f.width == 1, "1"); break;
        case 'D': expect(f.width == 8, "8"); break;
        case 'M':
            expect(f.width == 10 || (f.width == 4 && isFoxProVersion(version)),
                   isFoxProVersion(version) ? "4 or 10" : "10");
            break;
        case 'I': expect(f.width == 4, "4"); break;
        case 'Y':
        case 'T':
        case 'B':
            expect(f.width == 8 || (f.type == 'B' && f.width == 10), f.type == 'B' ? "8 or 10" : "8");
            break;
        default: expect(f.width >= 1, "at least 1"); break;
        }
        widths += f.width;
    }
    if (widths != recordSize)
        throw TableFormatError("the header gives records of " + std::to_string(recordSize)
                               + " bytes, but its fields take " + std::to_string(widths));

    // The records fill the rest of the file exactly, an end-of-file mark after
    // them allowed: fewer is a file cut short, more a table whose count was
    // not brought up to date (a writer that appends first and counts after).
    const std::size_t body = fileSize - headerSize;
    if (records > body / recordSize)
        throw TableFormatError("the file is cut short: the header counts " + std::to_string(records)
                               + " records, more than the file holds");
    const std::size_t beyond = body - records * recordSize;
    if (beyond > 1 || (beyond == 1 && readExactly(file, fileSize - 1, 1)[0] != '\x1A'))
        throw TableFormatError("the header counts " + std::to_string(records)
                               + " records, but the file holds " + std::to_string(beyond)
                               + " bytes after them: a write was not finished, "
                                 "or the file is damaged");
    return fields;
}

struct DbfCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};

void readDbase(const TableSources& bytes, const std::vector<std::string>& columns, TableContents& contents,
               const RowSink& sink)
{
    ByteSource& table = *bytes.table;
    const std::string header(table.read(0, std::min<std::size_t>(table.size(), 0x10000)));
    const std::string_view b = header;
    if (b.size() != std::min<std::size_t>(table.size(), 0x10000))
        throw TableFormatError("the file is cut short: its header cannot be read");
    if (!looksLikeDbaseTable(b))
        throw TableFormatError("the file is not a dBASE table (its header is not one)");
    const auto version = static_cast<unsigned char>(b[0]);
    if ((version & 0x07) == 4)
        throw TableFormatError("the table is in the dBASE 7 format, which this program does not read; "
                               "save it as dBASE IV");
    const std::vector<DbaseField> layout = checkDbaseLayout(b, table);

    DbaseFile file{&table, 0};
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
        throw TableFormatError("shapelib cannot read its header");

    const int fieldCount = DBFGetFieldCount(dbf.get());
    std::vector<std::string> names;
    std::vector<std::size_t> offsets;
    std::vector<std::size_t> widths;
    std::vector<int> decimals;
    std::vector<char> types;
    std::size_t offset = 1; // after the deletion mark
    if (fieldCount < 0 || static_cast<std::size_t>(fieldCount) != layout.size()
        || DBFGetRecordCount(dbf.get()) != static_cast<int>(le32(b, 4)))
        throw TableFormatError("shapelib reads its header otherwise than it is written");
    for (int f = 0; f < fieldCount; ++f) {
        char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int places = 0;
        DBFGetFieldInfo(dbf.get(), f, fieldName, &width, &places);
        const DbaseField& field = layout[static_cast<std::size_t>(f)];
        if (static_cast<std::size_t>(width) != field.width
            || DBFGetNativeFieldType(dbf.get(), f) != field.type)
            throw TableFormatError("shapelib reads the field " + field.name
                                   + " otherwise than it is written");
        names.emplace_back(fieldName);
        offsets.push_back(offset);
        widths.push_back(field.width);
        decimals.push_back(field.decimals);
        types.push_back(field.type);
        offset += field.width;
    }
    const std::vector<int> at = matchColumns(names, columns, contents);
    if (!contents.missingColumns.empty())
        return;

    const int codePage = dbaseCodePage(static_cast<unsigned char>(b[29]));
    const TextCodePage page{codePage};
    const bool foxPro = isFoxProVersion(version);
    const bool dbase3 = version == 0x83;
    std::vector<Cell> row(columns.size());
    std::string memoScratch;
    for (int r = 0; r < DBFGetRecordCount(dbf.get()); ++r) {
        const char* record = DBFReadTuple(dbf.get(), r);
        if (record == nullptr)
            throw TableFormatError("record " + std::to_string(r + 1) + " cannot be read");
        if (record[0] == '*')
            continue; // deleted
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto f = static_cast<std::size_t>(at[c]);
            const std::string_view raw(record + offsets[f], widths[f]);
            const std::string& name = names[f];
            Cell cell;
            switch (types[f]) {
            case 'C':
            case 'V': {
                std::string_view text = raw;
                while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
                    text.remove_suffix(1);
                cell = text.empty() ? Cell::null() : Cell::ofText(toUtf8(text, page, name.c_str()));
                break;
            }
            case 'N':
            case 'F':
                cell = numberCell(raw, name);
                if (cell.kind == Cell::Kind::Integer && decimals[f] > 0)
                    cell = Cell::ofReal(static_cast<double>(cell.integer));
                break;
            case 'L': {
                // Anything else is no logical value: most likely a text field
                // whose type byte was damaged, which must not read as "unknown".
                const char v = raw[0];
                if (v != '\0' && std::strchr("TtYy", v) != nullptr)
                    cell = Cell::ofInteger(1);
                else if (v != '\0' && std::strchr("FfNn", v) != nullptr)
                    cell = Cell::ofInteger(0);
                else if (v != '?' && v != ' ' && v != '\0')
                    throw TableFormatError("the column " + name + " holds \"" + std::string(raw)
                                           + "\", which is no logical value");
                break;
            }
            case 'I': // FoxPro long integer, little-endian
                if (raw.size() == 4)
                    cell = Cell::ofInteger(static_cast<std::int32_t>(le32(raw, 0)));
                break;
            case 'Y': // FoxPro currency: an integer of ten-thousandths
                if (raw.size() == 8) {
                    const std::uint64_t bits =
                        le32(raw, 0) | (static_cast<std::uint64_t>(le32(raw, 4)) << 32);
                    cell = Cell::ofReal(static_cast<double>(static_cast<std::int64_t>(bits)) / 10000.0);
                }
                break;
            case 'B':
                if (raw.size() == 8 && foxPro) {
                    const std::uint64_t bits =
                        le32(raw, 0) | (static_cast<std::uint64_t>(le32(raw, 4)) << 32);
                    double d = 0;
                    std::memcpy(&d, &bits, sizeof d);
                    cell = realCell(d);
                    break;
                }
                [[fallthrough]];
            case 'M': {
                std::uint32_t block = 0;
                if (raw.size() == 4) {
                    block = le32(raw, 0);
                } else {
                    const std::string digits = trimmed(raw);
                    if (digits.empty())
                        break;
                    const auto [end, ec] =
                        std::from_chars(digits.data(), digits.data() + digits.size(), block);
                    if (ec != std::errc() || end != digits.data() + digits.size())
                        throw TableFormatError("the memo column " + name + " holds no block number");
                }
                if (block == 0)
                    break;
                if (!bytes.memo)
                    throw TableFormatError("the memo column " + name
                                           + " has texts in a memo file (.DBT) "
                                             "that is missing");
                std::optional<std::string_view> text =
                    dbaseMemo(*bytes.memo, block, foxPro, dbase3, name, memoScratch);
                std::string_view t = text.value_or(std::string_view());
                while (!t.empty() && (t.back() == ' ' || t.back() == '\0'))
                    t.remove_suffix(1);
                if (!t.empty())
                    cell = Cell::ofText(toUtf8(t, page, name.c_str()));
                break;
            }
            default:
                throw TableFormatError("the column " + name + " has a dBASE field type ('"
                                       + std::string(1, types[f]) + "') that this program does not read");
            }
            row[c] = std::move(cell);
        }
        sink(row);
        ++contents.rows;
    }
}

} // namespace

const char* formatName(TableFormat format) { return format == TableFormat::Paradox ? "Paradox" : "dBASE"; }

bool looksLikeParadoxTable(std::string_view head)
{
    if (head.size() < kParadoxHeaderSize)
        return false;
    const std::size_t recordSize = le16(head, 0x00);
    const std::size_t headerSize = le16(head, 0x02);
    const auto fileType = static_cast<unsigned char>(head[0x04]);
    const auto blockKb = static_cast<unsigned char>(head[0x05]);
    const int version = paradoxVersion(static_cast<unsigned char>(head[0x39]));
    // Data tables only (keyed or not); indexes share the header but hold no rows.
    return (fileType == kParadoxKeyedTable || fileType == kParadoxUnkeyedTable) && blockKb >= 1
        && blockKb <= 32 && version != 0 && recordSize > 0 && headerSize >= kParadoxHeaderSize
        && headerSize % 0x800 == 0;
}

bool looksLikeDbaseTable(std::string_view head)
{
    if (head.size() < 32)
        return false;
    const auto version = static_cast<unsigned char>(head[0]);
    static const std::set<unsigned char> versions = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                                     0x63, 0x83, 0x8B, 0x8C, 0x8E, 0xCB, 0xF5, 0xFB};
    const auto month = static_cast<unsigned char>(head[2]);
    const auto day = static_cast<unsigned char>(head[3]);
    const std::size_t headerSize = le16(head, 8);
    const std::size_t recordSize = le16(head, 10);
    return versions.contains(version) && month <= 12 && day <= 31 && headerSize >= 32 + 32 + 1
        && recordSize > 1;
}

TableContents readTable(TableFormat format, const TableSources& files,
                        const std::vector<std::string>& columns, const RowSink& sink)
{
    TableContents contents;
    if (format == TableFormat::Paradox)
        readParadox(files, columns, contents, sink);
    else
        readDbase(files, columns, contents, sink);
    return contents;
}

TableContents readTable(TableFormat format, const TableBytes& bytes, const std::vector<std::string>& columns,
                        const RowSink& sink)
{
    MemorySource table(bytes.table);
    std::optional<MemorySource> memo;
    if (bytes.memo)
        memo.emplace(*bytes.memo);
    return readTable(format, TableSources{&table, memo ? &*memo : nullptr}, columns, sink);
}

char32_t dos852ToCodePoint(unsigned char byte)
{
    return byte < 0x80 ? char32_t{byte} : char32_t{kDos852High[byte - 0x80]};
}

} // namespace plataora::legacy
