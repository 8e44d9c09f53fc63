#pragma once

// Conversions between the encodings a settings file may come in and UTF-8, the
// only encoding the rest of the system handles.

#include <cstddef>
#include <string>
#include <string_view>

namespace plataora {

/// One step through UTF-8: a well-formed character, or (not `valid`) the ill-formed bytes found there.
struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t length = 1;
    bool valid = false;
};

/// Decodes the character starting at `pos` (which must be inside `text`).
Utf8Step decodeUtf8At(std::string_view text, std::size_t pos);

/// Appends the UTF-8 form of a scalar value; anything else becomes U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

/// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// UTF-8 as Windows converts it: each ill-formed sequence becomes one U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);

/// The Unicode character Windows gives a Windows-1250 byte.
char32_t windows1250ToCodePoint(unsigned char byte);

/// Windows-1250 (the Central European ANSI code page) bytes as UTF-8.
std::string windows1250ToUtf8(std::string_view bytes);

/// UTF-16 bytes (byte-order mark removed) as UTF-8; unpaired surrogates become U+FFFD, an odd last byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

} // namespace plataora
