#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plataora::spreadsheet {

/// The characters of a UTF-8 text, or none where the text is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view text);

/// A text folded to one case, so that names that differ only in case (ș and Ș
/// included) compare equal, as the spreadsheet compares sheet names.
std::u32string foldCase(std::u32string_view text);

bool equalIgnoringCase(std::string_view a, std::string_view b);

} // namespace plataora::spreadsheet
