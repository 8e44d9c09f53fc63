#include "export/display_name.h"
#include "export/text_case.h"

#include <gtest/gtest.h>

#include <string>

namespace plataora {
namespace {

struct TextCase {
    const char* what;
    std::string input;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.what;
}

class UpperCaseTest : public testing::TestWithParam<TextCase> {};

TEST_P(UpperCaseTest, UpperCasesOneCharacterForOne)
{
    EXPECT_EQ(utf8ToUpper(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UpperCaseTest,
    testing::Values(
        TextCase{"ascii", "abc xyz 09-_'", "ABC XYZ 09-_'"},
        TextCase{"latin1", "àéîõüÿ ç", "ÀÉÎÕÜŸ Ç"},
        TextCase{"romanianCommaBelow", "ș ț", "Ș Ț"},
        TextCase{"romanianCedilla", "ş ţ", "Ş Ţ"},
        TextCase{"romanianBreveCircumflex", "ă â î", "Ă Â Î"},
        TextCase{"latinExtendedA", "łńőźžčě", "ŁŃŐŹŽČĚ"},
        TextCase{"latinExtendedB", "ǆ ȁ ƀ", "Ǆ Ȁ Ƀ"},
        TextCase{"greek", "αβγ ως ά", "ΑΒΓ ΩΣ Ά"},
        TextCase{"cyrillic", "привет ёж ї", "ПРИВЕТ ЁЖ Ї"},
        TextCase{"sharpSStays", "weiß", "WEIß"},
        TextCase{"alreadyUpper", "ȘTEFAN", "ȘTEFAN"},
        TextCase{"invalidBytesKept", "\xFF" "a\xC3", "\xFF" "A\xC3"},
        TextCase{"truncatedSequenceKept", "\xE2\x82" "b", "\xE2\x82" "B"},
        TextCase{"empty", "", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.what); });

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
        // One character for one: ß has no capital of its own here, so it stays
        // and "Weiß" never shows as "WEISS", the name of someone else.
        TextCase{"sharpSKeepsItsPlace", "weiß anna", "WEIß anna"},
        TextCase{"apostrophe", "o'brien john", "O'BRIEN john"},
        TextCase{"hyphen", "ionescu-dobre ana-maria", "IONESCU-DOBRE ana-maria"},
        TextCase{"empty", "", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.what); });

} // namespace
} // namespace plataora
