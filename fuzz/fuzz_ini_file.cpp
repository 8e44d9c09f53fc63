// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings reader takes any bytes a hand-edited file may hold. Besides not
// crashing: whatever the bytes, what it hands out is UTF-8 of one line, the
// first section of a name wins over anything after it, a well-formed section
// after any garbage is still found, and names match without regard to case.

#include "common/text_encoding.h"
#include "fuzz/fuzz_check.h"
#include "settings/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using plataora::IniFile;

namespace {

bool isUtf16(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool mentions(std::string_view bytes, std::string_view lowerWord)
{
    std::string lower(bytes);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower.find(lowerWord) != std::string::npos;
}

void checkValue(const IniFile& ini, std::string_view section, std::string_view key)
{
    const auto found = ini.value(section, key);
    if (!found)
        return;
    FUZZ_CHECK(plataora::isValidUtf8(*found));
    FUZZ_CHECK(found->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    FUZZ_CHECK(ini.readString(section, key, "default") == *found);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const IniFile ini = IniFile::parse(bytes);
    FUZZ_CHECK(!ini.exists());

    // The keys the program reads, and names taken from the input itself.
    checkValue(ini, "ANTET", "Acronim");
    checkValue(ini, "BAZA", "Conexiune");
    const std::size_t open = bytes.find('[');
    const std::size_t close = bytes.find(']', open == std::string_view::npos ? 0 : open);
    const std::size_t equals = bytes.find('=', close == std::string_view::npos ? 0 : close);
    if (open != std::string_view::npos && close != std::string_view::npos
        && equals != std::string_view::npos) {
        const std::string_view section = bytes.substr(open + 1, close - open - 1);
        const std::size_t lineStart = bytes.find_last_of("\r\n", equals);
        const std::size_t keyStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        const std::string_view key = bytes.substr(keyStart, equals - keyStart);
        checkValue(ini, section, key);
        // Lookups fold ASCII case.
        std::string upperSection(section), upperKey(key);
        for (char& c : upperSection)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        for (char& c : upperKey)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        if (plataora::isValidUtf8(bytes) && !bytes.starts_with("\xEF\xBB\xBF"))
            FUZZ_CHECK(ini.value(section, key) == ini.value(upperSection, upperKey));
    }

    // A section in front of everything is the first of its name: it wins.
    const IniFile first = IniFile::parse("[FuzzFirst]\nkey = \"front\"\n" + std::string(bytes));
    FUZZ_CHECK(first.value("fuzzfirst", "KEY") == std::optional<std::string>("front"));

    // A section after any garbage is found unless the garbage has one of its name.
    if (!isUtf16(bytes) && !mentions(bytes, "fuzzlast")) {
        const IniFile last = IniFile::parse(std::string(bytes) + "\n[FuzzLast]\nkey=back\n");
        FUZZ_CHECK(last.value("FUZZLAST", "key") == std::optional<std::string>("back"));
        // Appending a section changes nothing before it.
        FUZZ_CHECK(last.value("ANTET", "Acronim") == ini.value("ANTET", "Acronim"));
    }
    return 0;
}
