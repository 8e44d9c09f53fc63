// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Whether a table's files changed since they were copied in is told by a
// digest of their bytes, never by file times, which are coarse on network
// shares and FAT. Only the digest is kept, never the bytes.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace plataora::db {

/// Files are read and digested in pieces of this size, chained from the start,
/// so that a digest made while the reader asks for parts of a file and one made
/// streaming it agree. Small, so that the few buffers a read needs cost little
/// to come by (fresh memory is dear on a virtual machine: each page faults in).
inline constexpr qint64 kDigestPiece = qint64{1} << 18;

/// A digest of one piece of a file, chained on from `seed`.
std::uint64_t digestPiece(const char* bytes, std::size_t size, std::uint64_t seed);

/// The digest of a whole file from its pieces' chained digest and its length.
std::size_t finalDigest(std::uint64_t chained, std::uint64_t total);

/// The digest of a file's bytes, holding no more than a piece of it.
std::size_t digestOfFile(const QString& path);

/// A table's digest, which covers its memo file too, and whether it has one.
std::size_t tableDigest(std::size_t tableDigest, std::optional<std::size_t> memoDigest);

/// The digest of a table's files as they lie now, read once more (`memoPath`
/// empty: the table has no memo file).
std::size_t digestOfFilesNow(const QString& tablePath, const QString& memoPath);

} // namespace plataora::db
