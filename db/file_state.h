// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace plataora::db {

/// What tells one file from another at the same path, and whether its bytes
/// may have changed: the file's identity on its volume, its size and times.
struct FileState {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds, as fine as the file system keeps them
    std::int64_t changed = 0; // status change (POSIX); equal to `modified` on Windows

    bool sameFile(const FileState& other) const { return volume == other.volume && file == other.file; }
    bool operator==(const FileState&) const = default;
};

/// The state of the file at the path now; none where there is no file.
std::optional<FileState> fileStateAt(const std::filesystem::path& path);

} // namespace plataora::db
