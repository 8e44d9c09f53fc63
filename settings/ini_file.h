// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Ravelis.ini is written by hand on Windows machines and has always been read
// through GetPrivateProfileString, so it is read here with the same rules rather
// than with a general-purpose INI parser: whatever a user's file meant on
// Windows, it means the same here.

#include "common/message.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plataora {

/// A settings file read as Windows reads profile files; it is never written.
class IniFile {
public:
    /// An empty file: every lookup gives nothing.
    IniFile() = default;

    /// Far more than any settings file holds; a larger file is not read at all.
    static constexpr std::uintmax_t kMaxFileSize = 16 * 1024 * 1024;

    /// Reads `fileName` in `directory`, else a file whose name differs only in case; none or unreadable gives an empty IniFile.
    /// A file larger than kMaxFileSize is not read: it gives an empty IniFile whose problem() says so.
    static IniFile load(const std::filesystem::path& directory, std::string_view fileName);

    /// Reads the bytes of a file: UTF-8 (with or without BOM), UTF-16 with BOM, else Windows-1250.
    static IniFile parse(std::string_view bytes);

    /// The value, in UTF-8, of the first matching key in the first matching section, if any.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    /// The value, or the default (without its trailing blanks, as Windows gives it) when there is none.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    /// Whether a file was found and read.
    bool exists() const { return exists_; }

    /// The file that was read; empty when none was.
    std::filesystem::path path() const { return path_; }

    /// Why the file that was found could not be taken as settings; empty when it could.
    const Message& problem() const { return problem_; }

private:
    struct Span {
        std::size_t begin = 0;
        std::size_t size = 0;
    };
    struct Entry {
        Span name;
        Span value;
    };
    struct Section {
        Span name;
        std::size_t firstEntry = 0;
        std::size_t entryCount = 0;
    };

    static IniFile fromBytes(std::string bytes);
    void index();
    std::string_view view(Span span) const { return std::string_view(text_).substr(span.begin, span.size); }

    std::string text_; // the whole file as UTF-8; sections and entries point into it
    std::vector<Section> sections_;
    std::vector<Entry> entries_;
    std::filesystem::path path_;
    Message problem_;
    bool exists_ = false;
};

} // namespace plataora
