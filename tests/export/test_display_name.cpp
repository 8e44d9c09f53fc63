#include "export/display_name.h"
#include "tests/support/text_case_param.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plataora {
namespace {

class DisplayNameTest : public testing::TestWithParam<TextCase> {};

TEST_P(DisplayNameTest, UpperCasesTheSurnameOnly)
{
    EXPECT_EQ(FormatDisplayName(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DisplayNameTest,
    testing::Values(
        TextCase{"surnameAndGivenName", "popescu ion", "POPESCU ion"},
        TextCase{"severalWords", "popescu ion maria", "POPESCU ion maria"},
        TextCase{"doubleSpaceKept", "popescu  ion", "POPESCU  ion"},
        TextCase{"trailingSpace", "popescu ", "POPESCU "},
        TextCase{"noSpace", "popescu", "popescu"},
        TextCase{"leadingSpace", " popescu ion", " popescu ion"},
        TextCase{"onlySpace", " ", " "},
        TextCase{"tabDoesNotSplit", "popescu\tion", "popescu\tion"},
        TextCase{"commaBelowDiacritics", "ștefănescu ana", "ȘTEFĂNESCU ana"},
        TextCase{"cedillaDiacritics", "ţepeş vlad", "ŢEPEŞ vlad"},
        TextCase{"givenNameDiacriticsUntouched", "ionescu ștefania", "IONESCU ștefania"},
        TextCase{"apostrophe", "o'brien john", "O'BRIEN john"},
        TextCase{"hyphen", "ionescu-dobre ana-maria", "IONESCU-DOBRE ana-maria"},
        TextCase{"empty", "", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.what); });

TEST(DisplayName, UsesTheGivenUpperCasingOnTheSurnameOnly)
{
    std::vector<std::string> seen;
    const UpperCase marking = [&](std::string_view text) {
        seen.emplace_back(text);
        return "<" + std::string(text) + ">";
    };

    EXPECT_EQ(FormatDisplayName("dan ana maria", marking), "<dan> ana maria");
    EXPECT_EQ(FormatDisplayName("dan", marking), "dan");
    EXPECT_EQ(FormatDisplayName(" dan ana", marking), " dan ana");
    EXPECT_EQ(seen, std::vector<std::string>{"dan"});
}

} // namespace
} // namespace plataora
