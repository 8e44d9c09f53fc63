// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Letter case without a locale: the same result on every machine, whatever
// the user's regional settings.

#include <string>
#include <string_view>

namespace plataora {

/// The simple (one-to-one) upper-case form of a character; characters without one, ß among them, stay.
char32_t toUpperCodePoint(char32_t codePoint);

/// UTF-8 upper-cased character by character (Latin, Greek, Cyrillic); ill-formed bytes are kept.
std::string utf8ToUpper(std::string_view utf8);

/// Whether two UTF-8 texts are equal once both are upper-cased.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

/// Only the letters A-Z and a-z change case: for names of our own protocol and
/// file system, which are ASCII whatever the text around them.
std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

/// The narrower folding spreadsheets use for sheet and workbook names: the same
/// upper-case table, but only for basic Latin, Latin-1, Latin Extended-A, Ș and
/// Ț with comma below, and the basic Greek and Cyrillic alphabets. Dotless ı
/// folds with İ (not with I); long ſ, µ, final ς, accented Greek and the rest
/// of Cyrillic stay as they are, so fewer names count as the same than with
/// equalsIgnoringCase.
char32_t foldNameCodePoint(char32_t codePoint);
std::u32string foldNameCase(std::u32string_view text);

/// Whether two names are the same under foldNameCase; texts that are not valid
/// UTF-8 must match byte for byte.
bool namesEqualIgnoringCase(std::string_view a, std::string_view b);

} // namespace plataora
