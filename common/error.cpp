#include "common/error.h"

#include <array>

namespace plataora {

Error::Error(std::string message, std::source_location where)
    : message_(std::move(message)), file_(projectRelativePath(where.file_name())), line_(where.line())
{ }

std::string projectRelativePath(std::string_view path)
{
    // The build maps the source root away already; this covers compilers that
    // ignore the mapping, by cutting at the last top-level folder of the project.
    static constexpr std::array<std::string_view, 9> topFolders = {
        "common/", "data/", "db/", "export/", "spreadsheet/", "app/", "tools/", "tests/", "bench/"};
    std::string normalized(path);
    for (char& c : normalized)
        if (c == '\\')
            c = '/';
    const bool absolute =
        !normalized.empty() && (normalized.front() == '/' || (normalized.size() > 1 && normalized[1] == ':'));
    if (!absolute) {
        // Relative to the build folder (a compiler cache that rewrites paths
        // under its base folder gives "../data/dataset.cpp").
        std::string_view rest = normalized;
        while (rest.starts_with("../") || rest.starts_with("./"))
            rest.remove_prefix(rest.find('/') + 1);
        return std::string(rest);
    }
    std::size_t best = std::string::npos;
    for (std::string_view folder : topFolders) {
        const std::string needle = "/" + std::string(folder);
        const std::size_t at = normalized.rfind(needle);
        if (at != std::string::npos && (best == std::string::npos || at > best))
            best = at;
    }
    return best == std::string::npos ? normalized.substr(normalized.rfind('/') + 1)
                                     : normalized.substr(best + 1);
}

} // namespace plataora
