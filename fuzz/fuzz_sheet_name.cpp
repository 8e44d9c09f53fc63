// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The sheet-name rule, which the acronym from the settings file meets first:
// a name it lets through is one the workbook takes, the file name made from it
// is safe on every system, and case folding is stable and symmetric.

#include "common/spreadsheet_limits.h"
#include "common/text_case.h"
#include "common/text_encoding.h"
#include "fuzz/fuzz_check.h"
#include "spreadsheet/hand_over/file_name.h"
#include "spreadsheet/model/sheet_name.h"
#include "spreadsheet/model/workbook.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using namespace plataora;
using namespace plataora::spreadsheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> problem = sheetNameProblem(name);
    const auto characters = decodeUtf8(name);

    if (!problem) {
        FUZZ_CHECK(characters.has_value());
        FUZZ_CHECK(!characters->empty() && characters->size() <= kMaxSheetNameLength);
        for (const char32_t c : *characters) {
            FUZZ_CHECK(std::u32string_view(U":\\/?*[]").find(c) == std::u32string_view::npos);
            // The name goes into the workbook's XML, which cannot carry control characters.
            FUZZ_CHECK(c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
        }
        FUZZ_CHECK(characters->front() != U'\'' && characters->back() != U'\'');
    }

    Workbook book("Book1", 2);
    const std::optional<std::string> refused = book.rename(*book.sheets()[0], name);
    FUZZ_CHECK(!refused == (!problem && !namesEqualIgnoringCase(name, "Sheet2")));
    if (!refused) {
        FUZZ_CHECK(book.sheets()[0]->name() == name);
        FUZZ_CHECK(book.sheetNamed(name) == book.sheets()[0]);
    }

    const std::string file = safeFileName(name);
    FUZZ_CHECK(!file.empty());
    for (const char c : file) {
        FUZZ_CHECK(std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos);
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }

    if (characters) {
        const std::u32string folded = foldNameCase(*characters);
        FUZZ_CHECK(foldNameCase(folded) == folded);
        FUZZ_CHECK(folded.size() == characters->size());
    }
    // Comparing with a second name taken from the same bytes.
    const std::string other = name.substr(name.size() / 2);
    FUZZ_CHECK(namesEqualIgnoringCase(name, other) == namesEqualIgnoringCase(other, name));
    FUZZ_CHECK(namesEqualIgnoringCase(name, name));
    return 0;
}
