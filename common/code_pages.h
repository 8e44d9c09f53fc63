// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The 8-bit code pages that Central European texts of the time were written
// in, and their conversion to UTF-8: Windows-1250, the ANSI code page of a
// Romanian Windows (settings files, tables), and DOS code page 852 (tables the
// old engine's DOS programs wrote).

#include <array>
#include <optional>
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

/// The code page a setting names ("852", "1250", "UTF-8", in any letter case,
/// with or without "CP" or "Windows-" before the number); nothing for another text.
std::optional<CodePage> codePageNamed(std::string_view name);

/// How messages name a code page: "DOS 852", "Windows-1250", "UTF-8".
const char* codePageName(CodePage page);

/// The code page of Romanian texts that name none, decided once for all of
/// them from what each reading of their bytes gives: Romanian letters inside
/// words count for a reading; characters that no Romanian text holds (C1
/// controls, a soft hyphen, box-drawing and block characters, symbols, the
/// letters of other languages that the other code pages put where Romanian
/// ones are) count against it. UTF-8 is a candidate only while every text is
/// valid UTF-8. A reading is taken only when it is clearly the best: anything
/// less is a question for the planner, never a guess, since a wrong letter in
/// a name is a wrong payee.
class CodePageGuess {
public:
    /// Takes one more of the texts into account.
    void see(std::string_view text);
    /// Whether any text held a byte above 127 (plain ASCII needs no decision).
    bool sawEightBitText() const { return sawEightBit_; }
    /// The reading that is clearly better than every other; nothing where the
    /// texts leave it open.
    std::optional<CodePage> decided() const;

    /// A word of the texts that the two likeliest readings give differently.
    struct Sample {
        CodePage first;
        std::string asFirst;
        CodePage second;
        std::string asSecond;
    };
    /// For the question to the planner; empty where no text was seen twice differently.
    std::optional<Sample> sample() const;

private:
    static constexpr int kCandidates = 3; // UTF-8, Windows-1250, DOS 852
    struct Reading {
        long long score = 0;
        long long impossible = 0; // characters that never belong in a name, whatever else wins
        bool possible = true;     // UTF-8 only while every text is valid UTF-8
    };
    std::array<Reading, kCandidates> readings_{};
    /// The first text read differently by each pair of candidates.
    std::array<std::string, kCandidates * kCandidates> differing_{};
    bool sawEightBit_ = false;
};

} // namespace plataora
