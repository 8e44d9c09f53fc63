#include "spreadsheet/unicode_text.h"

#include "export/text_encoding.h"

namespace plataora::spreadsheet {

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

namespace {

char32_t foldChar(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    // Latin Extended-A pairs capital and small letters as even and odd code points,
    // except for a stretch in the middle where capitals are odd.
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0)
        return c + 1;
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1)
        return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0)
        return c + 1;
    if (c == 0x178)
        return 0xFF;
    if ((c == 0x179 || c == 0x17B || c == 0x17D))
        return c + 1;
    // Ș Ț with comma below, as Romanian writes them.
    if (c >= 0x218 && c <= 0x21B && c % 2 == 0)
        return c + 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

} // namespace

std::u32string foldCase(std::u32string_view text)
{
    std::u32string out(text);
    for (char32_t& c : out)
        c = foldChar(c);
    return out;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    const auto da = decodeUtf8(a);
    const auto db = decodeUtf8(b);
    if (!da || !db)
        return a == b;
    return foldCase(*da) == foldCase(*db);
}

} // namespace plataora::spreadsheet
