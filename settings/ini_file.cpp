// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/ini_file.h"

#include "common/code_pages.h"
#include "common/text_case.h"
#include "common/text_encoding.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace plataora {

namespace fs = std::filesystem;

namespace {

// Windows treats every white-space character as a blank here, and Ctrl-Z too:
// old editors ended text files with it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Windows hands names and values out as C strings, so a NUL ends them.
std::string_view upToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view withoutQuotes(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

/// The file's bytes, up to one more than `limit`.
std::optional<std::string> readWholeFile(const fs::path& path, std::uintmax_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::error_code error;
    const auto size = fs::file_size(path, error);
    std::string bytes;
    if (!error)
        bytes.reserve(static_cast<std::size_t>(std::min(size, limit + 1)));
    // Read in blocks rather than trusting the size: the file may change while it is read.
    char block[1 << 16];
    while (bytes.size() <= limit && (in.read(block, sizeof block) || in.gcount() > 0))
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::nullopt;
    return bytes;
}

Message tooLarge(const fs::path& file, std::uintmax_t size)
{
    return Message(translatable("Settings",
                                "%1 is too large to be a settings file: %2 bytes, where a settings file "
                                "has at most %3 MB. Replace it with the settings file it should be."),
                   utf8FromPath(file.filename()), std::to_string(size),
                   std::to_string(IniFile::kMaxFileSize / (1024 * 1024)));
}

// The exact name if it is there, else the first (by name) regular file whose
// name differs only in letter case, as a case-insensitive file system would find it.
std::optional<fs::path> findFile(const fs::path& directory, std::string_view fileName)
{
    std::error_code error;
    const fs::path exact = directory / pathFromUtf8(fileName);
    if (fs::is_regular_file(exact, error))
        return exact;

    std::optional<fs::path> found;
    fs::directory_iterator it(directory, error);
    if (error)
        return std::nullopt;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        const fs::path& candidate = it->path();
        if (!equalsIgnoringCase(utf8FromPath(candidate.filename()), fileName))
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        if (!found || candidate.filename() < found->filename())
            found = candidate;
    }
    return found;
}

} // namespace

IniFile IniFile::load(const fs::path& directory, std::string_view fileName)
{
    const std::optional<fs::path> file = findFile(directory, fileName);
    if (!file)
        return {};
    // Asked first, so that a file of gigabytes is refused at once, not after
    // being read into memory (or not, where memory runs out).
    std::error_code error;
    if (const auto size = fs::file_size(*file, error); !error && size > kMaxFileSize) {
        IniFile refused;
        refused.path_ = *file;
        refused.problem_ = tooLarge(*file, size);
        return refused;
    }
    std::optional<std::string> bytes = readWholeFile(*file, kMaxFileSize);
    if (!bytes)
        return {};
    if (bytes->size() > kMaxFileSize) { // grown since its size was asked
        IniFile refused;
        refused.path_ = *file;
        refused.problem_ = tooLarge(*file, bytes->size());
        return refused;
    }
    IniFile ini = fromBytes(std::move(*bytes));
    ini.path_ = *file;
    ini.exists_ = true;
    return ini;
}

IniFile IniFile::parse(std::string_view bytes) { return fromBytes(std::string(bytes)); }

IniFile IniFile::fromBytes(std::string bytes)
{
    const std::string_view data(bytes);
    IniFile ini;
    if (data.starts_with("\xEF\xBB\xBF"))
        ini.text_ = sanitizeUtf8(data.substr(3));
    else if (data.starts_with("\xFF\xFE"))
        ini.text_ = utf16ToUtf8(data.substr(2), false);
    else if (data.starts_with("\xFE\xFF"))
        ini.text_ = utf16ToUtf8(data.substr(2), true);
    else if (isValidUtf8(data))
        ini.text_ = std::move(bytes);
    else
        ini.text_ = windows1250ToUtf8(data); // the ANSI code page of the Romanian Windows that wrote it
    ini.index();
    return ini;
}

void IniFile::index()
{
    const std::string_view text(text_);
    const auto spanOf = [&](std::string_view piece) {
        return Span{static_cast<std::size_t>(piece.data() - text.data()), piece.size()};
    };

    std::size_t pos = 0;
    while (pos < text.size()) {
        // A line ends at LF, CR LF or a lone CR, as files from any editor do.
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);

        if (line.empty() || line.front() == ';')
            continue;

        if (line.front() == '[') {
            // The header runs to the last ']'; a '[' line without one is read as an ordinary line.
            const std::size_t close = line.rfind(']');
            if (close != std::string_view::npos) {
                const std::string_view name = upToNul(trimmed(line.substr(1, close - 1)));
                sections_.push_back({spanOf(name), entries_.size(), 0});
                continue;
            }
        }

        // Lines before the first section, and lines without '=' (Windows does not
        // count them as keys), give nothing.
        const std::size_t equals = line.find('=');
        if (sections_.empty() || equals == std::string_view::npos)
            continue;
        const std::string_view name = upToNul(trimmed(line.substr(0, equals)));
        const std::string_view value = withoutQuotes(upToNul(trimmed(line.substr(equals + 1))));
        entries_.push_back({spanOf(name), spanOf(value)});
        ++sections_.back().entryCount;
    }
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    section = trimmed(section);
    key = trimmed(key);
    // Only the first section of a name counts: Windows never looks at a later
    // section of the same name, even for a key the first one lacks.
    const auto found = std::find_if(sections_.begin(), sections_.end(), [&](const Section& candidate) {
        return equalsIgnoringCase(view(candidate.name), section);
    });
    if (found == sections_.end())
        return std::nullopt;
    const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(found->firstEntry);
    const auto last = first + static_cast<std::ptrdiff_t>(found->entryCount);
    const auto entry = std::find_if(
        first, last, [&](const Entry& candidate) { return equalsIgnoringCase(view(candidate.name), key); });
    if (entry == last)
        return std::nullopt;
    return std::string(view(entry->value));
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    if (std::optional<std::string> found = value(section, key))
        return std::move(*found);
    while (!defaultValue.empty() && isBlank(defaultValue.back()))
        defaultValue.remove_suffix(1);
    return std::string(defaultValue);
}

} // namespace plataora
