// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/error.h"

#include <array>

namespace plataora {

const char* errorKindName(ErrorKind kind) noexcept
{
    switch (kind) {
    case ErrorKind::General:
    case ErrorKind::Settings: return "Error";
    case ErrorKind::Database:
    case ErrorKind::Cancelled: return "DatabaseError";
    case ErrorKind::TableFormat: return "TableFormatError";
    case ErrorKind::Automation: return "AutomationError";
    // The built-in spreadsheet's own failures reach the export as automation
    // statuses: these names are its own, for a report of the spreadsheet alone.
    case ErrorKind::WorkbookNotSaved: return "WorkbookNotSavedError";
    case ErrorKind::WorkbookNotOpened: return "WorkbookNotOpenedError";
    }
    return "Error";
}

Error::Error(Message message, SourceLocation where) : Error(ErrorKind::General, std::move(message), where) { }

Error::Error(ErrorKind kind, Message message, SourceLocation where)
    : kind_(kind), text_(std::move(message)), message_(text_.english()),
      file_(projectRelativePath(where.file_name())), line_(where.line())
{ }

Error Error::automation(std::int32_t status, Message message, SourceLocation where)
{
    Error error(ErrorKind::Automation, std::move(message), where);
    error.status_ = status;
    return error;
}

std::string projectRelativePath(std::string_view path)
{
    // The build maps the source root away already; this covers compilers that
    // ignore the mapping, and a compiler cache that hands the compiler relative
    // paths ("../data/dataset.cpp") the mapping does not match, by cutting at
    // the last top-level folder of the project.
    static constexpr std::array<std::string_view, 13> topFolders = {
        "common/", "settings/", "tables/", "db/",   "data/",  "automation/", "export/",
        "spreadsheet/", "app/", "tools/", "tests/", "bench/", "fuzz/"};
    std::string normalized(path);
    for (char& c : normalized)
        if (c == '\\')
            c = '/';
    // Relative to the build folder: what follows the steps up is the project's.
    std::string_view rest(normalized);
    while (rest.starts_with("../") || rest.starts_with("./"))
        rest.remove_prefix(rest.starts_with("./") ? 2 : 3);
    for (std::string_view folder : topFolders)
        if (rest.starts_with(folder))
            return std::string(rest);
    std::size_t best = std::string::npos;
    for (std::string_view folder : topFolders) {
        const std::string needle = "/" + std::string(folder);
        const std::size_t at = normalized.rfind(needle);
        if (at != std::string::npos && (best == std::string::npos || at > best))
            best = at;
    }
    if (best != std::string::npos)
        return normalized.substr(best + 1);
    const bool absolute =
        !normalized.empty() && (normalized.front() == '/' || (normalized.size() > 1 && normalized[1] == ':'));
    return absolute ? normalized.substr(normalized.rfind('/') + 1) : normalized;
}

} // namespace plataora
