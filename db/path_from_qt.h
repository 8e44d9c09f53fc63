// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where a file or folder name crosses from Qt into standard C++.

#include "common/text_encoding.h"

#include <QString>

#include <filesystem>

namespace plataora::db {

/// A name Qt holds as a std::filesystem::path, exactly on every system: on
/// Windows a path made from a narrow string is read in the ANSI code page,
/// which holds neither ș nor ț, so the name goes through UTF-8 as such.
inline std::filesystem::path pathFromQt(const QString& name) { return pathFromUtf8(name.toStdString()); }

} // namespace plataora::db
