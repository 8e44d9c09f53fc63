// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/paged_file_source.h"

#include <algorithm>

namespace plataora::db {

// Reads a file in pieces of kPiece bytes, caches a few of them and computes the file's digest
// along the way. read() gets its bytes through piece(), which returns a cached piece or loads one,
// first loading any earlier ones the digest still lacks. An exception inside read() is stored in
// failure_ and comes out later from rethrowFailure() or digest().
FileSource::FileSource(const QString& path)
    : file_(path), size_(static_cast<std::size_t>(std::max<qint64>(file_.size(), 0)))
{ }

// The view points into a cached piece, or into scratch_ when the range spans pieces, so a later
// read may overwrite it.
std::string_view FileSource::read(std::size_t at, std::size_t n)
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

void FileSource::rethrowFailure() const
{
    if (failure_)
        std::rethrow_exception(failure_);
}

std::size_t FileSource::digest()
{
    rethrowFailure();
    while (!digestedAll_)
        piece(digested_);
    return finalDigest(digest_, total_);
}

const FileSource::Piece& FileSource::piece(std::size_t index)
{
    for (Piece& p : pieces_)
        if (p.index == index) {
            p.used = ++clock_;
            return p;
        }
    // Pieces skipped over are read for the digest, which goes in order.
    while (!digestedAll_ && digested_ < index)
        piece(digested_);
    // Chosen after the loop above, whose calls fill slots themselves; unused slots have used 0 and
    // go first.
    Piece* slot = &pieces_[0];
    for (Piece& p : pieces_)
        if (p.used < slot->used)
            slot = &p;
    // A failing read must not leave the slot claiming its old piece over changed bytes.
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
        // A file of exactly two pieces ends with piece 2, of length 0.
        digestedAll_ = slot->length < kPiece;
    }
    return *slot;
}

} // namespace plataora::db
