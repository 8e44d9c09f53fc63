// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/hand_over/xlsx_quote_prefix.h"

#include "common/little_endian.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <vector>

namespace plataora::spreadsheet {

namespace {

constexpr std::string_view kStylesPart = "xl/styles.xml";
constexpr std::string_view kStandIn = "<protection hidden=\"1\"/>";
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;

std::optional<std::string> readAt(std::fstream& file, std::uint64_t offset, std::size_t size)
{
    std::string bytes(size, '\0');
    file.seekg(static_cast<std::streamoff>(offset));
    if (!file.read(bytes.data(), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> inflateRaw(std::string_view compressed, std::size_t size)
{
    std::string out(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || stream.total_out != size)
        return std::nullopt;
    return out;
}

struct DirectoryEntry {
    std::size_t at; // where its record starts in the central directory
    std::uint32_t offset; // where its local header starts in the file
    std::string_view name;
};

} // namespace

std::string quotePrefixInPlaceOfHidden(std::string_view stylesXml)
{
    std::string out;
    out.reserve(stylesXml.size());
    std::size_t done = 0;
    for (std::size_t standIn = stylesXml.find(kStandIn); standIn != std::string_view::npos;
         standIn = stylesXml.find(kStandIn, done)) {
        const std::size_t xf = stylesXml.rfind("<xf ", standIn);
        const std::size_t startEnd = xf == std::string_view::npos ? xf : stylesXml.find('>', xf);
        if (xf == std::string_view::npos || xf < done || startEnd > standIn) {
            out.append(stylesXml.substr(done, standIn + kStandIn.size() - done));
            done = standIn + kStandIn.size();
            continue;
        }
        std::string start(stylesXml.substr(xf, startEnd - xf));
        if (const std::size_t apply = start.find(" applyProtection=\"1\""); apply != std::string::npos)
            start.erase(apply, std::string_view(" applyProtection=\"1\"").size());
        start.insert(3, " quotePrefix=\"1\"");
        out.append(stylesXml.substr(done, xf - done));
        out += start;
        out.append(stylesXml.substr(startEnd, standIn - startEnd));
        done = standIn + kStandIn.size();
    }
    out.append(stylesXml.substr(done));
    return out;
}

std::optional<Message> applyQuotePrefixes(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uint64_t fileSize = std::filesystem::file_size(path, error);
    if (error)
        return error.message();
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return Message(translatable("Spreadsheet", "the file could not be opened again"));
    const auto broken = [] {
        return Message(
            translatable("Spreadsheet", "the written file is not a zip archive this writer knows"));
    };

    // The end record, after which only its comment may follow.
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndRecordSize + 0xFFFF));
    const auto tail = readAt(file, fileSize - tailSize, tailSize);
    if (!tail || tailSize < kEndRecordSize)
        return broken();
    std::size_t end = tailSize - kEndRecordSize + 1;
    do {
        --end;
    } while (end > 0 && readLe32(*tail, end) != kEndOfDirectory);
    if (readLe32(*tail, end) != kEndOfDirectory)
        return broken();
    std::string endRecord = tail->substr(end);
    const std::uint16_t entryCount = readLe16(endRecord, 10);
    const std::uint32_t directorySize = readLe32(endRecord, 12);
    const std::uint32_t directoryOffset = readLe32(endRecord, 16);
    if (entryCount == 0xFFFF || directoryOffset == 0xFFFFFFFF
        || directoryOffset + std::uint64_t(directorySize) > fileSize)
        return broken(); // ZIP64, which the writer uses only when asked to

    auto directory = readAt(file, directoryOffset, directorySize);
    if (!directory)
        return broken();
    std::vector<DirectoryEntry> entries;
    for (std::size_t at = 0; entries.size() < entryCount;) {
        if (at + kDirectoryEntrySize > directory->size() || readLe32(*directory, at) != kDirectoryEntry)
            return broken();
        const std::size_t nameSize = readLe16(*directory, at + 28);
        const std::size_t recordSize =
            kDirectoryEntrySize + nameSize + readLe16(*directory, at + 30) + readLe16(*directory, at + 32);
        if (at + recordSize > directory->size())
            return broken();
        entries.push_back({at, readLe32(*directory, at + 42),
                           std::string_view(*directory).substr(at + kDirectoryEntrySize, nameSize)});
        at += recordSize;
    }
    const auto styles = std::find_if(entries.begin(), entries.end(),
                                     [](const DirectoryEntry& e) { return e.name == kStylesPart; });
    if (styles == entries.end())
        return broken();
    // The part's bytes run to the next part, or to the directory.
    std::uint64_t partEnd = directoryOffset;
    for (const DirectoryEntry& e : entries)
        if (e.offset > styles->offset)
            partEnd = std::min<std::uint64_t>(partEnd, e.offset);

    const auto local = readAt(file, styles->offset, kLocalHeaderSize);
    if (!local || readLe32(*local, 0) != kLocalHeader)
        return broken();
    const std::uint16_t method = readLe16(*directory, styles->at + 10);
    const std::uint32_t compressedSize = readLe32(*directory, styles->at + 20);
    const std::uint32_t size = readLe32(*directory, styles->at + 24);
    const std::uint64_t dataStart =
        styles->offset + kLocalHeaderSize + readLe16(*local, 26) + readLe16(*local, 28);
    const auto compressed = readAt(file, dataStart, compressedSize);
    if (!compressed)
        return broken();
    const auto xml = method == 0 ? compressed : method == 8 ? inflateRaw(*compressed, size) : std::nullopt;
    if (!xml)
        return broken();
    const std::string patched = quotePrefixInPlaceOfHidden(*xml);
    if (patched == *xml)
        return {};

    // The new part, stored: it is small, and the rest of the file keeps its bytes.
    const auto crc =
        static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(patched.data()),
                                         static_cast<uInt>(patched.size())));
    const auto patchedSize = static_cast<std::uint32_t>(patched.size());
    const std::uint16_t flags = readLe16(*directory, styles->at + 8) & 0x0800; // UTF-8 names, nothing else
    std::string header = local->substr(0, kLocalHeaderSize);
    writeLe16(header, 4, 20);
    writeLe16(header, 6, flags);
    writeLe16(header, 8, 0);
    writeLe32(header, 14, crc);
    writeLe32(header, 18, patchedSize);
    writeLe32(header, 22, patchedSize);
    writeLe16(header, 26, static_cast<std::uint16_t>(styles->name.size()));
    writeLe16(header, 28, 0);
    header.append(styles->name);

    const auto following = readAt(file, partEnd, static_cast<std::size_t>(directoryOffset - partEnd));
    if (!following)
        return broken();
    const std::int64_t shift = static_cast<std::int64_t>(styles->offset + header.size() + patched.size())
        - static_cast<std::int64_t>(partEnd);
    const std::uint64_t newDirectoryOffset = directoryOffset + shift;
    if (newDirectoryOffset > 0xFFFFFFFF)
        return broken();

    writeLe16(*directory, styles->at + 8, flags);
    writeLe16(*directory, styles->at + 10, 0);
    writeLe32(*directory, styles->at + 16, crc);
    writeLe32(*directory, styles->at + 20, patchedSize);
    writeLe32(*directory, styles->at + 24, patchedSize);
    for (const DirectoryEntry& e : entries)
        if (e.offset > styles->offset)
            writeLe32(*directory, e.at + 42, static_cast<std::uint32_t>(e.offset + shift));
    writeLe32(endRecord, 16, static_cast<std::uint32_t>(newDirectoryOffset));

    file.clear();
    file.seekp(static_cast<std::streamoff>(styles->offset));
    for (const std::string* piece :
         std::initializer_list<const std::string*>{&header, &patched, &*following, &*directory, &endRecord})
        file.write(piece->data(), static_cast<std::streamsize>(piece->size()));
    file.close();
    if (!file)
        return Message(translatable("Spreadsheet", "the file could not be written again"));
    std::filesystem::resize_file(path, newDirectoryOffset + directory->size() + endRecord.size(), error);
    if (error)
        return error.message();
    return std::nullopt;
}

} // namespace plataora::spreadsheet
