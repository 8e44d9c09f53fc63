// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The 8-bit code pages that Central European texts of the time were written
// in, and their conversion to UTF-8: Windows-1250, the ANSI code page of a
// Romanian Windows (settings files, tables), and DOS code page 852 (tables the
// old engine's DOS programs wrote).

#include <string>
#include <string_view>

namespace plataora {

/// How a text's bytes are to be read, by the code page's number where it has one.
enum class CodePage { Utf8 = 65001, Windows1250 = 1250, Dos852 = 852 };

/// The Unicode character Windows gives a Windows-1250 byte.
char32_t windows1250ToCodePoint(unsigned char byte);

/// The Unicode character of a byte in DOS code page 852.
char32_t dos852ToCodePoint(unsigned char byte);

/// Bytes in the code page as UTF-8. UTF-8 is taken as it is, each ill-formed
/// sequence made U+FFFD.
std::string codePageToUtf8(std::string_view bytes, CodePage page);

/// Windows-1250 bytes as UTF-8.
std::string windows1250ToUtf8(std::string_view bytes);

/// The code page of texts that name none, decided once for all of them, as the
/// settings file's is: UTF-8 where every text is valid UTF-8, else Windows-1250.
/// Deciding per text would read one name as UTF-8 and the next, from the same
/// writer, as Windows-1250.
class UnnamedCodePage {
public:
    /// Takes one more of the texts into account.
    void see(std::string_view text);
    /// Whether the texts seen already decide it, whatever follows.
    bool settled() const { return !allUtf8_; }
    CodePage decided() const { return allUtf8_ ? CodePage::Utf8 : CodePage::Windows1250; }

private:
    bool allUtf8_ = true;
};

} // namespace plataora
