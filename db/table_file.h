// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace plataora::db {

/// One file of a table, opened for reading only and shared with every other
/// program, whatever it does with it: the old engine keeps its tables open for
/// writing while the planner works. A file that cannot be opened or read
/// raises an Error of kind Database that names it.
class TableFile {
public:
    explicit TableFile(const QString& path);
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    /// Up to `size` bytes; fewer only at the end of the file.
    qint64 read(char* to, qint64 size);
    /// Moves to `offset` from the start, where the next read begins.
    void seek(qint64 offset);
    qint64 size() const;

private:
#ifdef Q_OS_WIN
    void* handle_; // a HANDLE
#else
    QFile file_;
#endif
    QString path_;
};

/// The start of a file, for telling what it is; nothing where it cannot be
/// read as a table's file.
QByteArray readHead(const QString& path, qint64 bytes);

} // namespace plataora::db
