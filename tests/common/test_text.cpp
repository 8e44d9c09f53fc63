// The text module: upper-casing, the two case-insensitive comparisons, UTF-8
// decoding and paths from UTF-8 names.

#include "common/text_case.h"
#include "common/text_encoding.h"
#include "tests/support/text_case_param.h"

#include <gtest/gtest.h>

#include <string>

namespace plataora {
namespace {

class UpperCaseTest : public testing::TestWithParam<TextCase> { };

TEST_P(UpperCaseTest, UpperCasesOneCharacterForOne)
{
    EXPECT_EQ(utf8ToUpper(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UpperCaseTest,
    testing::Values(TextCase{"ascii", "abc xyz 09-_'", "ABC XYZ 09-_'"},
                    TextCase{"latin1", "àéîõüÿ ç", "ÀÉÎÕÜŸ Ç"}, TextCase{"romanianCommaBelow", "ș ț", "Ș Ț"},
                    TextCase{"romanianCedilla", "ş ţ", "Ş Ţ"},
                    TextCase{"romanianBreveCircumflex", "ă â î", "Ă Â Î"},
                    TextCase{"latinExtendedA", "łńőźžčě", "ŁŃŐŹŽČĚ"},
                    TextCase{"latinExtendedB", "ǆ ȁ ƀ", "Ǆ Ȁ Ƀ"}, TextCase{"greek", "αβγ ως ά", "ΑΒΓ ΩΣ Ά"},
                    TextCase{"cyrillic", "привет ёж ї", "ПРИВЕТ ЁЖ Ї"},
                    TextCase{"sharpSStays", "weiß", "WEIß"}, TextCase{"alreadyUpper", "ȘTEFAN", "ȘTEFAN"},
                    TextCase{"invalidBytesKept",
                             "\xFF"
                             "a\xC3",
                             "\xFF"
                             "A\xC3"},
                    TextCase{"truncatedSequenceKept",
                             "\xE2\x82"
                             "b",
                             "\xE2\x82"
                             "B"},
                    TextCase{"empty", "", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.what); });

struct ComparisonCase {
    const char* what;
    std::string a;
    std::string b;
    bool equalIgnoringCase; // equalsIgnoringCase: the whole upper-case table
    bool sameName; // namesEqualIgnoringCase: the narrower folding of names
};

class CaseComparison : public testing::TestWithParam<ComparisonCase> { };

TEST_P(CaseComparison, FoldsWhatEachComparisonFolds)
{
    const ComparisonCase& c = GetParam();
    EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equalIgnoringCase);
    EXPECT_EQ(equalsIgnoringCase(c.b, c.a), c.equalIgnoringCase);
    EXPECT_EQ(namesEqualIgnoringCase(c.a, c.b), c.sameName);
    EXPECT_EQ(namesEqualIgnoringCase(c.b, c.a), c.sameName);
}

INSTANTIATE_TEST_SUITE_P(Texts, CaseComparison,
                         testing::Values(ComparisonCase{"ascii", "Sheet1", "SHEET1", true, true},
                                         ComparisonCase{"romanian", "Științe", "ȘTIINȚE", true, true},
                                         ComparisonCase{"latin1", "àÿ", "ÀŸ", true, true},
                                         ComparisonCase{"greek", "αβγ", "ΑΒΓ", true, true},
                                         ComparisonCase{"cyrillic", "ёж", "ЁЖ", true, true},
                                         ComparisonCase{"differentLetters", "abc", "abd", false, false},
                                         ComparisonCase{"differentLength", "ab", "abc", false, false},
                                         // Where names fold less than upper-casing does.
                                         ComparisonCase{"dotlessIWithI", "ı", "I", true, false},
                                         ComparisonCase{"dotlessIWithDottedCapital", "ı", "İ", false, true},
                                         ComparisonCase{"longS", "ſ", "S", true, false},
                                         ComparisonCase{"micro", "µ", "Μ", true, false},
                                         ComparisonCase{"finalSigma", "ς", "Σ", true, false},
                                         ComparisonCase{"accentedGreek", "ά", "Ά", true, false},
                                         ComparisonCase{"latinExtendedB", "ȁ", "Ȁ", true, false},
                                         ComparisonCase{"cyrillicBeyondRussian", "ѡ", "Ѡ", true, false},
                                         ComparisonCase{"invalidMatchesBytes", "a\xC3", "a\xC3", true, true},
                                         ComparisonCase{"invalidNotFolded", "a\xC3", "A\xC3", true, false}),
                         [](const testing::TestParamInfo<ComparisonCase>& info) {
                             return std::string(info.param.what);
                         });

TEST(NameFolding, IsStable)
{
    for (char32_t c = 0; c < 0x2000; ++c)
        EXPECT_EQ(foldNameCodePoint(foldNameCodePoint(c)), foldNameCodePoint(c)) << static_cast<unsigned>(c);
}

TEST(AsciiCase, ChangesOnlyAsciiLetters)
{
    EXPECT_EQ(asciiUpper("con.txt ăș@[`{"), "CON.TXT ăș@[`{");
    EXPECT_EQ(asciiLower("Excel.Application ĂȘ@[`{"), "excel.application ĂȘ@[`{");
    EXPECT_TRUE(equalsIgnoringAsciiCase("SheetsInNewWorkbook", "sheetsinnewworkbook"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("ș", "Ș"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("@", "`"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("Name", "Names"));
}

TEST(Utf8, DecodesOnlyWellFormedText)
{
    EXPECT_EQ(decodeUtf8("aș€😀"), std::u32string(U"aș€😀"));
    EXPECT_EQ(decodeUtf8(""), std::u32string());
    EXPECT_FALSE(decodeUtf8("a\xC3"));
    EXPECT_FALSE(decodeUtf8("\xC0\x80")); // overlong
    EXPECT_FALSE(decodeUtf8("\xED\xA0\x80")); // surrogate
}

TEST(Utf8, PathsKeepTheirNamesBothWays)
{
    for (const char* name : {"Ravelis.ini", "Științe ăî.xlsx", "a b/c"})
        EXPECT_EQ(utf8FromPath(pathFromUtf8(name)), name);
}

} // namespace
} // namespace plataora
