// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Telling Paradox and dBASE tables, and their files, in a folder.

#include "tables/table.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace plataora::db {

/// A table's file extension in that format ("db", "dbf").
QString tableExtension(tables::TableFormat format);

/// The extensions a table's memo file may have in that format, most likely first.
QStringList memoExtensions(tables::TableFormat format);

/// The folder's kind when its catalogue table's header tells it (Paradox first,
/// then dBASE); nothing when the folder holds neither.
std::optional<tables::TableFormat> detectTablesFolder(const QString& folder);

/// The files of that name in the folder, their names matched in any letter case.
QStringList filesInAnyCase(const QString& folder, const QString& name);

/// The file of that name in the folder, its name matched in any letter case as
/// on Windows; empty when there is none.
QString findFileInAnyCase(const QString& folder, const QString& name);

/// The kind of table a single file is, by its header; nothing for any other file.
std::optional<tables::TableFormat> tableFormatOf(const QString& file);

} // namespace plataora::db
