#pragma once

// Letter case without a locale: the same result on every machine, whatever
// the user's regional settings.

#include <functional>
#include <string>
#include <string_view>

namespace plataora {

/// Turns a UTF-8 text into its upper-case form.
using UpperCase = std::function<std::string(std::string_view)>;

/// The simple (one-to-one) upper-case form of a character; characters without one, ß among them, stay.
char32_t toUpperCodePoint(char32_t codePoint);

/// UTF-8 upper-cased character by character (Latin, Greek, Cyrillic); ill-formed bytes are kept.
std::string utf8ToUpper(std::string_view utf8);

/// Whether two UTF-8 texts are equal once both are upper-cased.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace plataora
