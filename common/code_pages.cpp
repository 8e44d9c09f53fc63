// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/code_pages.h"

#include "common/text_encoding.h"

#include <algorithm>
#include <array>

namespace plataora {

namespace {

// 0x80-0xFF. The five bytes the code page leaves undefined map to the C1
// controls of the same value, as MultiByteToWideChar does.
constexpr std::array<char16_t, 128> kWindows1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// 0x80-0xFF of DOS code page 852 (Central European), as the old engine's DOS
// programs wrote Romanian texts.
constexpr std::array<char16_t, 128> kDos852High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE,
    0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6,
    0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D,
    0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C,
    0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

char32_t windows1250ToCodePoint(unsigned char byte)
{
    return byte < 0x80 ? char32_t{byte} : char32_t{kWindows1250High[byte - 0x80]};
}

char32_t dos852ToCodePoint(unsigned char byte)
{
    return byte < 0x80 ? char32_t{byte} : char32_t{kDos852High[byte - 0x80]};
}

std::string codePageToUtf8(std::string_view bytes, CodePage page)
{
    if (isAscii(bytes))
        return std::string(bytes);
    if (page == CodePage::Utf8)
        return isValidUtf8(bytes) ? std::string(bytes) : sanitizeUtf8(bytes);
    char32_t (*const decode)(unsigned char) =
        page == CodePage::Dos852 ? dos852ToCodePoint : windows1250ToCodePoint;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            appendUtf8(out, decode(b));
    }
    return out;
}

std::string windows1250ToUtf8(std::string_view bytes) { return codePageToUtf8(bytes, CodePage::Windows1250); }

std::optional<CodePage> codePageNamed(std::string_view name)
{
    std::string n;
    for (const char c : name)
        if (c != ' ' && c != '-' && c != '_')
            n += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const std::string_view prefix : {"windows", "cp", "ibm"})
        if (n.starts_with(prefix) && n.size() > prefix.size() && n[prefix.size()] >= '0'
            && n[prefix.size()] <= '9') {
            n.erase(0, prefix.size());
            break;
        }
    if (n == "852")
        return CodePage::Dos852;
    if (n == "1250")
        return CodePage::Windows1250;
    if (n == "utf8" || n == "65001")
        return CodePage::Utf8;
    return std::nullopt;
}

const char* codePageName(CodePage page)
{
    switch (page) {
    case CodePage::Utf8: return "UTF-8";
    case CodePage::Windows1250: return "Windows-1250";
    case CodePage::Dos852: return "DOS 852";
    }
    return "?";
}

namespace {

constexpr std::array<CodePage, 3> kGuessed = {CodePage::Utf8, CodePage::Windows1250, CodePage::Dos852};

bool isRomanianLetter(char32_t c)
{
    switch (c) {
    case U'ă': case U'Ă': case U'â': case U'Â': case U'î': case U'Î':
    case U'ș': case U'Ș': case U'ț': case U'Ț': case U'ş': case U'Ş': case U'ţ': case U'Ţ':
        return true;
    default: return false;
    }
}

/// Letters that names in Romania hold besides the Romanian ones (Hungarian and
/// German family names), which count neither way.
bool isNeighbourLetter(char32_t c)
{
    switch (c) {
    case U'á': case U'Á': case U'é': case U'É': case U'í': case U'Í': case U'ó': case U'Ó':
    case U'ú': case U'Ú': case U'ö': case U'Ö': case U'ü': case U'Ü': case U'ő': case U'Ő':
    case U'ű': case U'Ű': case U'ä': case U'Ä': case U'ë': case U'Ë': case U'ß':
        return true;
    default: return false;
    }
}

/// Punctuation a typed text may hold between words.
bool isTypedPunctuation(char32_t c)
{
    switch (c) {
    case U'\u00A0': case U'„': case U'”': case U'“': case U'‚': case U'‘': case U'’': case U'«':
    case U'»': case U'–': case U'—': case U'…': case U'°': case U'•':
        return true;
    default: return false;
    }
}

/// What never belongs in a name: C1 controls, the replacement character, a
/// soft hyphen (invisible), box-drawing, block and shade characters.
bool isImpossible(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || c == 0xFFFD || c == 0xAD || (c >= 0x2500 && c <= 0x25A0);
}

bool isLatinLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
        || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

std::u32string decodeAs(std::string_view bytes, CodePage page)
{
    if (page == CodePage::Utf8)
        return decodeUtf8(bytes).value_or(std::u32string());
    char32_t (*const decode)(unsigned char) =
        page == CodePage::Dos852 ? dos852ToCodePoint : windows1250ToCodePoint;
    std::u32string out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        out += decode(static_cast<unsigned char>(c));
    return out;
}

} // namespace

void CodePageGuess::see(std::string_view text)
{
    if (isAscii(text))
        return;
    sawEightBit_ = true;
    std::array<std::u32string, kCandidates> read;
    for (int i = 0; i < kCandidates; ++i) {
        Reading& reading = readings_[i];
        if (kGuessed[i] == CodePage::Utf8 && reading.possible && !isValidUtf8(text))
            reading.possible = false;
        if (!reading.possible)
            continue;
        read[i] = decodeAs(text, kGuessed[i]);
        const std::u32string& t = read[i];
        for (std::size_t k = 0; k < t.size(); ++k) {
            const char32_t c = t[k];
            if (c < 0x80)
                continue;
            const bool letterBefore = k > 0 && isLatinLetter(t[k - 1]);
            const bool letterAfter = k + 1 < t.size() && isLatinLetter(t[k + 1]);
            if (isRomanianLetter(c)) {
                if (letterBefore || letterAfter)
                    ++reading.score;
            } else if (isNeighbourLetter(c)) {
                // counts neither way
            } else if (isTypedPunctuation(c)) {
                if (letterBefore && letterAfter)
                    reading.score -= 2;
            } else {
                reading.score -= 2;
                if (isImpossible(c))
                    ++reading.impossible;
            }
        }
    }
    for (int i = 0; i < kCandidates; ++i)
        for (int j = i + 1; j < kCandidates; ++j) {
            std::string& first = differing_[i * kCandidates + j];
            if (first.empty() && readings_[i].possible && readings_[j].possible && read[i] != read[j])
                first = std::string(text);
        }
}

std::optional<CodePage> CodePageGuess::decided() const
{
    if (!sawEightBit_)
        return CodePage::Utf8; // plain ASCII reads alike in every one
    int best = -1;
    for (int i = 0; i < kCandidates; ++i)
        if (readings_[i].possible && (best < 0 || readings_[i].score > readings_[best].score))
            best = i;
    if (best < 0 || readings_[best].impossible > 0)
        return std::nullopt;
    // One character that no Romanian text holds, where the best reading has a
    // Romanian letter, is the least that tells two readings apart.
    for (int i = 0; i < kCandidates; ++i)
        if (i != best && readings_[i].possible && readings_[i].score > readings_[best].score - 2)
            return std::nullopt;
    return kGuessed[best];
}

std::optional<CodePageGuess::Sample> CodePageGuess::sample() const
{
    std::array<int, kCandidates> order = {0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (readings_[a].possible != readings_[b].possible)
            return readings_[a].possible;
        return readings_[a].score > readings_[b].score;
    });
    const int a = std::min(order[0], order[1]);
    const int b = std::max(order[0], order[1]);
    const std::string& text = differing_[a * kCandidates + b];
    if (text.empty() || !readings_[order[1]].possible)
        return std::nullopt;
    const CodePage first = kGuessed[order[0]];
    const CodePage second = kGuessed[order[1]];
    // The first word that the two read differently.
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view word = std::string_view(text).substr(from, end - from);
        if (!isAscii(word)) {
            std::string asFirst = codePageToUtf8(word, first);
            std::string asSecond = codePageToUtf8(word, second);
            if (asFirst != asSecond)
                return Sample{first, std::move(asFirst), second, std::move(asSecond)};
        }
        from = end + 1;
    }
    return Sample{first, codePageToUtf8(text, first), second, codePageToUtf8(text, second)};
}

} // namespace plataora
