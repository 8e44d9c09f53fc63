// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/text_case.h"

#include "common/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace plataora {

namespace {

// Runs of lower-case characters, every `stride`th one from `first` to `last`,
// whose upper-case form lies `delta` away. Taken from the simple upper-case
// mappings of the Unicode Character Database for Latin-1 Supplement up to the
// Cyrillic Supplement and for Latin Extended Additional; characters whose
// upper-case form is longer than one character are left out on purpose.
struct CaseRun {
    std::uint16_t first;
    std::uint16_t last;
    std::uint8_t stride;
    std::int32_t delta;
};

constexpr std::array kUpperRuns = {
    CaseRun{0x00B5, 0x00B5, 1, 743},   CaseRun{0x00E0, 0x00F6, 1, -32},   CaseRun{0x00F8, 0x00FE, 1, -32},
    CaseRun{0x00FF, 0x00FF, 1, 121},   CaseRun{0x0101, 0x012F, 2, -1},    CaseRun{0x0131, 0x0131, 1, -232},
    CaseRun{0x0133, 0x0137, 2, -1},    CaseRun{0x013A, 0x0148, 2, -1},    CaseRun{0x014B, 0x0177, 2, -1},
    CaseRun{0x017A, 0x017E, 2, -1},    CaseRun{0x017F, 0x017F, 1, -300},  CaseRun{0x0180, 0x0180, 1, 195},
    CaseRun{0x0183, 0x0185, 2, -1},    CaseRun{0x0188, 0x0188, 1, -1},    CaseRun{0x018C, 0x018C, 1, -1},
    CaseRun{0x0192, 0x0192, 1, -1},    CaseRun{0x0195, 0x0195, 1, 97},    CaseRun{0x0199, 0x0199, 1, -1},
    CaseRun{0x019A, 0x019A, 1, 163},   CaseRun{0x019E, 0x019E, 1, 130},   CaseRun{0x01A1, 0x01A5, 2, -1},
    CaseRun{0x01A8, 0x01A8, 1, -1},    CaseRun{0x01AD, 0x01AD, 1, -1},    CaseRun{0x01B0, 0x01B0, 1, -1},
    CaseRun{0x01B4, 0x01B6, 2, -1},    CaseRun{0x01B9, 0x01B9, 1, -1},    CaseRun{0x01BD, 0x01BD, 1, -1},
    CaseRun{0x01BF, 0x01BF, 1, 56},    CaseRun{0x01C5, 0x01C5, 1, -1},    CaseRun{0x01C6, 0x01C6, 1, -2},
    CaseRun{0x01C8, 0x01C8, 1, -1},    CaseRun{0x01C9, 0x01C9, 1, -2},    CaseRun{0x01CB, 0x01CB, 1, -1},
    CaseRun{0x01CC, 0x01CC, 1, -2},    CaseRun{0x01CE, 0x01DC, 2, -1},    CaseRun{0x01DD, 0x01DD, 1, -79},
    CaseRun{0x01DF, 0x01EF, 2, -1},    CaseRun{0x01F2, 0x01F2, 1, -1},    CaseRun{0x01F3, 0x01F3, 1, -2},
    CaseRun{0x01F5, 0x01F5, 1, -1},    CaseRun{0x01F9, 0x021F, 2, -1},    CaseRun{0x0223, 0x0233, 2, -1},
    CaseRun{0x023C, 0x023C, 1, -1},    CaseRun{0x023F, 0x0240, 1, 10815}, CaseRun{0x0242, 0x0242, 1, -1},
    CaseRun{0x0247, 0x024F, 2, -1},    CaseRun{0x0250, 0x0250, 1, 10783}, CaseRun{0x0251, 0x0251, 1, 10780},
    CaseRun{0x0252, 0x0252, 1, 10782}, CaseRun{0x0253, 0x0253, 1, -210},  CaseRun{0x0254, 0x0254, 1, -206},
    CaseRun{0x0256, 0x0257, 1, -205},  CaseRun{0x0259, 0x0259, 1, -202},  CaseRun{0x025B, 0x025B, 1, -203},
    CaseRun{0x025C, 0x025C, 1, 42319}, CaseRun{0x0260, 0x0260, 1, -205},  CaseRun{0x0261, 0x0261, 1, 42315},
    CaseRun{0x0263, 0x0263, 1, -207},  CaseRun{0x0265, 0x0265, 1, 42280}, CaseRun{0x0266, 0x0266, 1, 42308},
    CaseRun{0x0268, 0x0268, 1, -209},  CaseRun{0x0269, 0x0269, 1, -211},  CaseRun{0x026A, 0x026A, 1, 42308},
    CaseRun{0x026B, 0x026B, 1, 10743}, CaseRun{0x026C, 0x026C, 1, 42305}, CaseRun{0x026F, 0x026F, 1, -211},
    CaseRun{0x0271, 0x0271, 1, 10749}, CaseRun{0x0272, 0x0272, 1, -213},  CaseRun{0x0275, 0x0275, 1, -214},
    CaseRun{0x027D, 0x027D, 1, 10727}, CaseRun{0x0280, 0x0280, 1, -218},  CaseRun{0x0282, 0x0282, 1, 42307},
    CaseRun{0x0283, 0x0283, 1, -218},  CaseRun{0x0287, 0x0287, 1, 42282}, CaseRun{0x0288, 0x0288, 1, -218},
    CaseRun{0x0289, 0x0289, 1, -69},   CaseRun{0x028A, 0x028B, 1, -217},  CaseRun{0x028C, 0x028C, 1, -71},
    CaseRun{0x0292, 0x0292, 1, -219},  CaseRun{0x029D, 0x029D, 1, 42261}, CaseRun{0x029E, 0x029E, 1, 42258},
    CaseRun{0x0345, 0x0345, 1, 84},    CaseRun{0x0371, 0x0373, 2, -1},    CaseRun{0x0377, 0x0377, 1, -1},
    CaseRun{0x037B, 0x037D, 1, 130},   CaseRun{0x03AC, 0x03AC, 1, -38},   CaseRun{0x03AD, 0x03AF, 1, -37},
    CaseRun{0x03B1, 0x03C1, 1, -32},   CaseRun{0x03C2, 0x03C2, 1, -31},   CaseRun{0x03C3, 0x03CB, 1, -32},
    CaseRun{0x03CC, 0x03CC, 1, -64},   CaseRun{0x03CD, 0x03CE, 1, -63},   CaseRun{0x03D0, 0x03D0, 1, -62},
    CaseRun{0x03D1, 0x03D1, 1, -57},   CaseRun{0x03D5, 0x03D5, 1, -47},   CaseRun{0x03D6, 0x03D6, 1, -54},
    CaseRun{0x03D7, 0x03D7, 1, -8},    CaseRun{0x03D9, 0x03EF, 2, -1},    CaseRun{0x03F0, 0x03F0, 1, -86},
    CaseRun{0x03F1, 0x03F1, 1, -80},   CaseRun{0x03F2, 0x03F2, 1, 7},     CaseRun{0x03F3, 0x03F3, 1, -116},
    CaseRun{0x03F5, 0x03F5, 1, -96},   CaseRun{0x03F8, 0x03F8, 1, -1},    CaseRun{0x03FB, 0x03FB, 1, -1},
    CaseRun{0x0430, 0x044F, 1, -32},   CaseRun{0x0450, 0x045F, 1, -80},   CaseRun{0x0461, 0x0481, 2, -1},
    CaseRun{0x048B, 0x04BF, 2, -1},    CaseRun{0x04C2, 0x04CE, 2, -1},    CaseRun{0x04CF, 0x04CF, 1, -15},
    CaseRun{0x04D1, 0x052F, 2, -1},    CaseRun{0x1E01, 0x1E95, 2, -1},    CaseRun{0x1E9B, 0x1E9B, 1, -59},
    CaseRun{0x1EA1, 0x1EFF, 2, -1},
};

static_assert(std::is_sorted(kUpperRuns.begin(), kUpperRuns.end(),
                             [](const CaseRun& a, const CaseRun& b) { return a.last < b.first; }));

} // namespace

char32_t toUpperCodePoint(char32_t codePoint)
{
    if (codePoint < 0x80)
        return (codePoint >= U'a' && codePoint <= U'z') ? codePoint - 0x20 : codePoint;
    if (codePoint > 0xFFFF)
        return codePoint;
    // The last run starting at or before the character is the only one that can hold it.
    const auto after = std::upper_bound(kUpperRuns.begin(), kUpperRuns.end(), codePoint,
                                        [](char32_t c, const CaseRun& run) { return c < run.first; });
    if (after == kUpperRuns.begin())
        return codePoint;
    const CaseRun& run = *(after - 1);
    if (codePoint > run.last || (codePoint - run.first) % run.stride != 0)
        return codePoint;
    return static_cast<char32_t>(static_cast<std::int32_t>(codePoint) + run.delta);
}

std::string utf8ToUpper(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            out += (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 0x20) : static_cast<char>(byte);
            ++pos;
            continue;
        }
        const Utf8Step step = decodeUtf8At(utf8, pos);
        if (step.valid)
            appendUtf8(out, toUpperCodePoint(step.codePoint));
        else
            out.append(utf8.substr(pos, step.length));
        pos += step.length;
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const Utf8Step x = decodeUtf8At(a, i);
        const Utf8Step y = decodeUtf8At(b, j);
        if (x.valid != y.valid)
            return false;
        if (x.valid) {
            if (toUpperCodePoint(x.codePoint) != toUpperCodePoint(y.codePoint))
                return false;
        } else if (a.substr(i, x.length) != b.substr(j, y.length)) {
            return false;
        }
        i += x.length;
        j += y.length;
    }
    return i == a.size() && j == b.size();
}

namespace {
char asciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char asciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
} // namespace

std::string asciiUpper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiUpperChar);
    return out;
}

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLowerChar);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto same = [](char x, char y) { return asciiLowerChar(x) == asciiLowerChar(y); };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

namespace {

// Lower-case letters that names fold, as [first, last] runs.
struct NameRun {
    char32_t first;
    char32_t last;
};

constexpr std::array kNameFoldedRuns = {
    NameRun{0x0061, 0x007A}, NameRun{0x00E0, 0x00F6}, NameRun{0x00F8, 0x00FF}, NameRun{0x0101, 0x012F},
    NameRun{0x0133, 0x0137}, NameRun{0x013A, 0x0148}, NameRun{0x014B, 0x0177}, NameRun{0x017A, 0x017E},
    NameRun{0x0219, 0x0219}, NameRun{0x021B, 0x021B}, NameRun{0x03B1, 0x03C1}, NameRun{0x03C3, 0x03CB},
    NameRun{0x0430, 0x045F},
};

} // namespace

char32_t foldNameCodePoint(char32_t codePoint)
{
    // Names have always paired dotless ı with İ rather than with I.
    if (codePoint == 0x0131)
        return 0x0130;
    for (const NameRun& run : kNameFoldedRuns)
        if (codePoint >= run.first && codePoint <= run.last)
            return toUpperCodePoint(codePoint);
    return codePoint;
}

std::u32string foldNameCase(std::u32string_view text)
{
    std::u32string out(text);
    for (char32_t& c : out)
        c = foldNameCodePoint(c);
    return out;
}

bool namesEqualIgnoringCase(std::string_view a, std::string_view b)
{
    const auto da = decodeUtf8(a);
    const auto db = decodeUtf8(b);
    if (!da || !db)
        return a == b;
    return foldNameCase(*da) == foldNameCase(*db);
}

} // namespace plataora
