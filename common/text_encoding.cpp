// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/text_encoding.h"

#include "common/little_endian.h"

#include <cstdint>

namespace plataora {

namespace {

// Continuation bytes carry the bits 10 on top and six payload bits below, so the test accepts
// exactly 0x80 to 0xBF.
bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

} // namespace

// The lead byte fixes the length and the allowed range of the second byte, then each further byte
// adds six bits. On failure the length counts only the bytes that could still have begun a
// character. For E2 82 41 that is 2, so the caller resumes at 41 and the letter A is kept. Every
// result has a length of at least 1, which is what lets the loops below finish.
Utf8Step decodeUtf8At(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t length = 0;
    char32_t codePoint = 0;
    // The second byte's range rules out overlongs, surrogates and values past U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // A stray continuation byte or an impossible lead uses the default step: invalid, one byte
        // long.
        return {};
    }

    for (std::size_t i = 1; i < length; ++i) {
        // Text that ends inside a character is ill-formed; the length covers the bytes that were
        // there.
        if (pos + i >= text.size())
            return {0, i, false};
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        const bool inRange = i == 1 ? (byte >= low && byte <= high) : isContinuation(byte);
        if (!inRange)
            return {0, i, false};
        // For the euro sign, E2 82 AC, the lead leaves 2, then (2 << 6) | 2 = 0x82, then (0x82 <<
        // 6) | 0x2C = 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return {codePoint, length, true};
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    // The replacement happens before the length is chosen, so no surrogate or value past U+10FFFF
    // is ever encoded.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+0219 gives 0xC0 | 8 = C8, then 0x80 | 0x19 = 99.
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = decodeUtf8At(utf8, pos);
        units += step.valid && step.codePoint > 0xFFFF ? 2 : 1;
        pos += step.length;
    }
    return units;
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // ASCII bytes are passed over without a decoding step.
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Utf8Step step = decodeUtf8At(bytes, pos);
        if (!step.valid)
            return false;
        pos += step.length;
    }
    return true;
}

std::string sanitizeUtf8(std::string_view bytes)
{
    std::string out;
    // A guess only: one bad byte grows into the three bytes of U+FFFD, so the result can be longer
    // than the input.
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const Utf8Step step = decodeUtf8At(bytes, pos);
        if (step.valid)
            out.append(bytes.substr(pos, step.length));
        else
            appendUtf8(out, 0xFFFD);
        pos += step.length;
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the text; it
        // falls through as a lone one.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const char32_t next = text[i + 1];
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra increment
                // skips the low half, which would otherwise be written again as U+FFFD.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // A lone surrogate is not a scalar value; appendUtf8 turns it into U+FFFD.
        appendUtf8(out, unit);
    }
    return out;
}

std::u16string utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes, as four bytes make
    // two units and shorter ones make one.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Step step = decodeUtf8At(text, pos);
        pos += step.length;
        if (!step.valid) {
            out += u'\uFFFD';
        } else if (step.codePoint > 0xFFFF) {
            // U+1F600 less 0x10000 is 0xF600; its top ten bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((step.codePoint - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((step.codePoint - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(step.codePoint);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    // The halved size keeps both bytes of every read inside the input: five bytes make two units,
    // read at offsets 0 and 2.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = bigEndian ? readBe16(bytes, 2 * i) : readLe16(bytes, 2 * i);
    return utf8FromUtf16(units);
}

// Stops at the first ill-formed sequence and discards what was decoded. Empty text is valid and
// gives an empty string, not nullopt.
std::optional<std::u32string> decodeUtf8(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decodeUtf8At(text, i);
        if (!step.valid)
            return std::nullopt;
        out += step.codePoint;
        i += step.length;
    }
    return out;
}

std::filesystem::path pathFromUtf8(std::string_view text)
{
    // The char8_t type makes the path constructor read UTF-8; from plain char it would assume the
    // system's native narrow encoding, on Windows a code page.
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

} // namespace plataora
