// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/file_state.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace plataora::db {

#ifdef _WIN32

// Asks the system for a file's identity, size and times without reading its bytes, so that two
// states taken at different moments can be compared. Each platform has its own version of the one
// function. Failure of whatever kind gives no state, not only a missing file, so a caller cannot
// tell the two apart.
std::optional<FileState> fileStateAt(const std::filesystem::path& path)
{
    // Reading attributes only: no access to the bytes, and every kind of sharing allowed.
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(handle, &info) != 0;
    // Closed before the result is looked at, so that a failed query does not leak the handle.
    CloseHandle(handle);
    if (!ok)
        return std::nullopt;
    FileState state;
    state.volume = info.dwVolumeSerialNumber;
    // The index comes in two halves: high 1 and low 2 make 4294967298. The cast comes first, since
    // a 32-bit value cannot be shifted by 32.
    state.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    state.size =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    const std::uint64_t written = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32)
        | info.ftLastWriteTime.dwLowDateTime;
    state.modified = static_cast<std::int64_t>(written) * 100;
    state.changed = state.modified;
    return state;
}

#else

std::optional<FileState> fileStateAt(const std::filesystem::path& path)
{
    struct stat info { };
    // Follows links, so the state is that of the file a link leads to.
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    FileState state;
    state.volume = static_cast<std::uint64_t>(info.st_dev);
    state.file = static_cast<std::uint64_t>(info.st_ino);
    state.size = static_cast<std::int64_t>(info.st_size);
    // 2 s and 5 ns make 2'000'000'005.
    state.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    state.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    return state;
}

#endif

} // namespace plataora::db
