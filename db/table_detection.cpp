// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/table_detection.h"

#include "db/table_file.h"
#include "tables/dbase_table.h"
#include "tables/paradox_table.h"

#include <QDir>
#include <QFileInfo>

#include <string_view>

namespace plataora::db {

// Finds files by name whatever their letter case, and tells Paradox tables from dBASE ones. A
// folder's format is settled through its catalogue table: the name is built with each format's
// extension, looked up, and the file found must have a header of that same format. Nothing is kept
// between calls.
QString tableExtension(tables::TableFormat format)
{
    return format == tables::TableFormat::Paradox ? QStringLiteral("db") : QStringLiteral("dbf");
}

QStringList memoExtensions(tables::TableFormat format)
{
    if (format == tables::TableFormat::Paradox)
        return {QStringLiteral("mb")};
    return {QStringLiteral("dbt"), QStringLiteral("fpt")};
}

QStringList filesInAnyCase(const QString& folder, const QString& name)
{
    QStringList found;
    const QString wanted = name.toLower();
    const QDir dir(folder);
    // Where the file system tells case apart, A.DB and a.db can both be there: both are returned,
    // in name order.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (entry.toLower() == wanted)
            found.append(dir.filePath(entry));
    return found;
}

QString findFileInAnyCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // An exact spelling wins without listing the folder; a subfolder of that name fails isFile and
    // the search goes on among files.
    if (dir.exists(name) && QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QString wanted = name.toLower();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.toLower() == wanted)
            return dir.filePath(entry);
    }
    return {};
}

std::optional<tables::TableFormat> tableFormatOf(const QString& file)
{
    const QByteArray head = readHead(file, 0x800);
    const std::string_view view(head.constData(), static_cast<std::size_t>(head.size()));
    // A head that both tests accept counts as Paradox.
    if (tables::looksLikeParadoxTable(view))
        return tables::TableFormat::Paradox;
    if (tables::looksLikeDbaseTable(view))
        return tables::TableFormat::DBase;
    return std::nullopt;
}

std::optional<tables::TableFormat> detectTablesFolder(const QString& folder)
{
    for (const tables::TableFormat format : {tables::TableFormat::Paradox, tables::TableFormat::DBase}) {
        const QString file =
            findFileInAnyCase(folder, QStringLiteral("catalog_ore.") + tableExtension(format));
        // A catalog_ore.db with another header does not end the search: catalog_ore.dbf is tried
        // next.
        if (!file.isEmpty() && tableFormatOf(file) == format)
            return format;
    }
    return std::nullopt;
}

} // namespace plataora::db
