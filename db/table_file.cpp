// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/table_file.h"

#include "common/error.h"
#include "db/path_from_qt.h"

#include <QDir>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plataora::db {

namespace {

/// `reason`: the system's or Qt's own words.
[[noreturn]] void cannotRead(const QString& path, const QString& reason)
{
    const std::string words = reason.toStdString();
    throw Error(ErrorKind::Database, Message(translatable("TablesFolder", "Cannot read %1: %2"), shownPath(path), words));
}

#ifdef Q_OS_WIN
[[noreturn]] void failed(const QString& path, DWORD code)
{
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
        throw Error(ErrorKind::Database, 
            Message(translatable("TablesFolder",
                                 "Cannot read the table %1: another program holds it open and lets no other "
                                 "program read it. Close the table in that program (or close the program), "
                                 "then refresh."),
                    shownPath(path)));
    cannotRead(path, qt_error_string(static_cast<int>(code)));
}
#endif

} // namespace

TableFile::TableFile(const QString& path) : path_(path)
{
    // A pipe would wait for a writer forever, a device never end: only a
    // plain file is a table. What is told is what was opened, not what
    // the name was a moment before: another program may put a pipe in a
    // table's place at any time.
#ifdef Q_OS_WIN
    handle_ = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                          GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        failed(path_, GetLastError());
    if (GetFileType(handle_) != FILE_TYPE_DISK) {
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        throw Error(ErrorKind::Database, Message(
            translatable("TablesFolder", "Cannot read %1: it is not a file, so it cannot be a table."),
            shownPath(path)));
    }
#else
    // Not blocking: opening a pipe waits for a writer otherwise. Not
    // through a link, which could name a pipe by the time it is followed.
    const int fd = ::open(QFile::encodeName(path).constData(), // narrow-path-ok: POSIX names are bytes
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP)
        throw Error(ErrorKind::Database, 
            Message(translatable("TablesFolder",
                                 "Cannot read %1: it is a link, and a table is read only from a "
                                 "file of its own. Copy the table into the folder in its place."),
                    shownPath(path)));
    if (fd < 0)
        cannotRead(path, qt_error_string(errno));
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw Error(ErrorKind::Database, Message(translatable("TablesFolder",
                                                 "Cannot read %1: it is not a file (a device, a pipe or a "
                                                 "link to one), so it cannot be a table."),
                                    shownPath(path)));
    }
    // A plain file's reads ignore the flag; it goes all the same, so that
    // they are the ordinary ones on every system.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file_.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        cannotRead(path, file_.errorString());
    }
#endif
}

TableFile::~TableFile()
{
#ifdef Q_OS_WIN
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
#endif
}

qint64 TableFile::read(char* to, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
#ifdef Q_OS_WIN
        DWORD got = 0;
        const DWORD ask = static_cast<DWORD>(std::min<qint64>(size - done, 1 << 30));
        if (!ReadFile(handle_, to + done, ask, &got, nullptr))
            failed(path_, GetLastError());
#else
        const qint64 got = file_.read(to + done, size - done);
        if (got < 0)
            cannotRead(path_, file_.errorString());
#endif
        if (got == 0)
            break;
        done += static_cast<qint64>(got);
    }
    return done;
}

void TableFile::seek(qint64 offset)
{
#ifdef Q_OS_WIN
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN))
        failed(path_, GetLastError());
#else
    if (!file_.seek(offset))
        cannotRead(path_, file_.errorString());
#endif
}

qint64 TableFile::size() const
{
#ifdef Q_OS_WIN
    LARGE_INTEGER size{};
    return GetFileSizeEx(handle_, &size) ? static_cast<qint64>(size.QuadPart) : 0;
#else
    return file_.size();
#endif
}

QByteArray readHead(const QString& path, qint64 bytes)
{
    try {
        TableFile file(path);
        QByteArray head(bytes, Qt::Uninitialized);
        head.resize(file.read(head.data(), bytes));
        return head;
    } catch (const Error&) {
        return {};
    }
}

} // namespace plataora::db
