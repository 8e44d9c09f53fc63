// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Conversions between UTF-8, the only encoding the rest of the system handles,
// and what comes from outside: settings files, UTF-16, file names. The 8-bit
// code pages are in code_pages.h.

#include <cstddef>
#include <filesystem>
#include <optional>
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

/// The characters of a UTF-8 text, or none where the text is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view text);

/// Appends the UTF-8 form of a scalar value; anything else becomes U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

/// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// The length of a UTF-8 text in UTF-16 units, as Windows and Excel count it:
/// two for a character past U+FFFF (emoji, some CJK), one for any other, and
/// one for each ill-formed sequence (it becomes U+FFFD).
std::size_t utf16Length(std::string_view utf8);

/// UTF-8 as Windows converts it: each ill-formed sequence becomes one U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);

/// UTF-16 as UTF-8, as Windows converts it: each unpaired surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

/// UTF-8 as UTF-16, as Windows converts it: each ill-formed sequence becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view text);

/// UTF-16 bytes (byte-order mark removed) as UTF-8; unpaired surrogates become U+FFFD, an odd last byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

/// A path from its UTF-8 name, and back, whatever the system's own encoding of names.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

} // namespace plataora
