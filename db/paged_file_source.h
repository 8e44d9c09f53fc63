// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "db/table_digest.h"
#include "db/table_file.h"
#include "tables/table.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace plataora::db {

/// A table's file as its reader asks for it, a piece at a time, never held
/// whole: memory stays within a few pieces however large the table. The pieces
/// read in order from the start make the file's digest as digestOfFile does.
/// A file that cannot be read gives short reads (the reader then fails); the
/// reason is kept for the caller to report, since it cannot cross the libraries.
class FileSource : public tables::ByteSource {
public:
    explicit FileSource(const QString& path);

    std::size_t size() const override { return size_; }
    std::string_view read(std::size_t at, std::size_t n) override;

    /// Throws what made a read fail, if one did.
    void rethrowFailure() const;

    /// The file's digest: the pieces not asked for yet are read for it now.
    std::size_t digest();

private:
    static constexpr std::size_t kPiece = static_cast<std::size_t>(kDigestPiece);
    static constexpr std::size_t kNoPiece = static_cast<std::size_t>(-1);

    struct Piece {
        std::size_t index = kNoPiece;
        std::size_t length = 0;
        std::uint64_t used = 0;
        std::unique_ptr<char[]> bytes;
    };

    const Piece& piece(std::size_t index);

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

} // namespace plataora::db
