// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where a file or folder name crosses from Qt into standard C++.

#include "common/text_encoding.h"

#include <QDir>
#include <QString>

#include <filesystem>

namespace plataora::db {

/// A name Qt holds as a std::filesystem::path, exactly on every system: on
/// Windows a path made from a narrow string is read in the ANSI code page,
/// which holds neither ș nor ț, so the name goes through UTF-8 as such.
inline std::filesystem::path pathFromQt(const QString& name) { return pathFromUtf8(name.toStdString()); }

/// A file or folder name as a message shows it, with the system's separators:
/// UTF-8 text for a sentence, never made into a path again.
inline std::string shownPath(const QString& name)
{
    return QDir::toNativeSeparators(name).toStdString(); // narrow-path-ok: message text
}

} // namespace plataora::db
