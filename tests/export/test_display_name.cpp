// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/display_name.h"
#include "tests/support/text_case_param.h"

#include <gtest/gtest.h>

#include <string>

namespace plataora {
namespace {

class DisplayNameTest : public testing::TestWithParam<TextCase> { };

TEST_P(DisplayNameTest, UpperCasesTheSurnameOnly)
{
    EXPECT_EQ(FormatDisplayName(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTest,
    testing::Values(TextCase{"surnameAndGivenName", "popescu ion", "POPESCU ion"},
                    TextCase{"severalWords", "popescu ion maria", "POPESCU ion maria"},
                    TextCase{"doubleSpaceKept", "popescu  ion", "POPESCU  ion"},
                    TextCase{"trailingSpace", "popescu ", "POPESCU "},
                    TextCase{"noSpace", "popescu", "popescu"},
                    TextCase{"leadingSpace", " popescu ion", " popescu ion"}, TextCase{"onlySpace", " ", " "},
                    TextCase{"tabDoesNotSplit", "popescu\tion", "popescu\tion"},
                    TextCase{"commaBelowDiacritics", "ștefănescu ana", "ȘTEFĂNESCU ana"},
                    TextCase{"cedillaDiacritics", "ţepeş vlad", "ŢEPEŞ vlad"},
                    TextCase{"givenNameDiacriticsUntouched", "ionescu ștefania", "IONESCU ștefania"},
                    // One character for one: ß has no capital of its own here, so it stays
                    // and "Weiß" never shows as "WEISS", the name of someone else.
                    TextCase{"sharpSKeepsItsPlace", "weiß anna", "WEIß anna"},
                    TextCase{"apostrophe", "o'brien john", "O'BRIEN john"},
                    TextCase{"hyphen", "ionescu-dobre ana-maria", "IONESCU-DOBRE ana-maria"},
                    TextCase{"empty", "", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.what); });

} // namespace
} // namespace plataora
