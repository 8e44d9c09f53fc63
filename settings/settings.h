// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every setting the program reads from its settings file, with its section,
// key and default, so that the window, the data layer, the export and the
// messages that name a setting all say the same.

#include <filesystem>
#include <string>
#include <string_view>

namespace plataora::settings {

/// The settings file, looked for in the working folder (its letter case does not matter).
inline constexpr std::string_view kFileName = "Ravelis.ini";

struct Key {
    std::string_view section;
    std::string_view name;
    std::string_view defaultValue;
};

/// The sheet's name and the text of column A.
inline constexpr Key kAcronym{"ANTET", "Acronim", "Negasit"};
/// Where the teaching-load database is; empty means the default database.
inline constexpr Key kConnection{"BAZA", "Conexiune", ""};
/// The code page of a folder of Paradox or dBASE tables whose headers do not
/// name theirs, or name it wrongly: "852", "1250" or "UTF-8"; empty lets each
/// table's header, or else its texts, decide.
inline constexpr Key kCodePage{"BAZA", "CodePage", ""};

/// A setting's value in the settings file in `directory`, or its default; an
/// Error of kind Settings that names the file where it is far too large to be
/// a settings file.
std::string read(const std::filesystem::path& directory, const Key& key);

/// How messages name a setting: "Ravelis.ini ([ANTET] Acronim)".
inline std::string describe(const Key& key)
{
    return std::string(kFileName) + " ([" + std::string(key.section) + "] " + std::string(key.name) + ")";
}

} // namespace plataora::settings
