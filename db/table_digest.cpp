// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/table_digest.h"

#include "db/table_file.h"

#include <QByteArrayView>
#include <QHash>

#include <cstring>
#include <memory>

namespace plataora::db {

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

std::size_t finalDigest(std::uint64_t chained, std::uint64_t total)
{
    return static_cast<std::size_t>(
        digestPiece(reinterpret_cast<const char*>(&total), sizeof total, chained));
}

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

std::size_t tableDigest(std::size_t tableDigest, std::optional<std::size_t> memoDigest)
{
    return memoDigest ? qHash(*memoDigest, tableDigest) : qHash(QByteArrayView("no memo"), tableDigest);
}

std::size_t digestOfFilesNow(const QString& tablePath, const QString& memoPath)
{
    return tableDigest(digestOfFile(tablePath),
                       memoPath.isEmpty() ? std::nullopt
                                          : std::optional<std::size_t>(digestOfFile(memoPath)));
}

} // namespace plataora::db
