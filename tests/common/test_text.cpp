// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The text module: upper-casing, the two case-insensitive comparisons, UTF-8
// decoding, UTF-16, the 8-bit code pages, little-endian numbers and paths from
// UTF-8 names.

#include "common/code_pages.h"
#include "common/little_endian.h"
#include "common/text_case.h"
#include "common/text_encoding.h"
#include "tests/support/text_case_param.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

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

struct Utf16Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

void PrintTo(const Utf16Case& c, std::ostream* out) { *out << c.what; }

class Utf16Conversion : public testing::TestWithParam<Utf16Case> { };

// Well-formed text goes both ways unchanged.
TEST_P(Utf16Conversion, GoesBothWays)
{
    EXPECT_EQ(utf16FromUtf8(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(utf8FromUtf16(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16Conversion,
    testing::Values(Utf16Case{"empty", "", u""}, Utf16Case{"ascii", "Ore 2.5", u"Ore 2.5"},
                    Utf16Case{"romanian", "Ştefănescu Ș ț", u"Ştefănescu Ș ț"},
                    Utf16Case{"lastOfTheBasicPlane", "\uFFFD\uFFFF", u"\uFFFD\uFFFF"},
                    Utf16Case{"surrogatePair", "a\U0001F600b\U0010FFFF", u"a\U0001F600b\U0010FFFF"}),
    [](const auto& info) { return std::string(info.param.what); });

// What cannot be converted becomes U+FFFD, one for each ill-formed sequence or
// unpaired surrogate, as Windows converts it.
TEST(Utf16, IllFormedPartsBecomeReplacementCharacters)
{
    EXPECT_EQ(utf16FromUtf8("a\xFF"
                            "b\xC3"),
              u"a\uFFFDb\uFFFD");
    EXPECT_EQ(utf16FromUtf8("\xE2\x82"
                            "c\xED\xA0\x80"),
              u"\uFFFDc\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(utf8FromUtf16(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\uFFFDb");
    EXPECT_EQ(utf8FromUtf16(std::u16string{char16_t(0xDC00), char16_t(0xD83D)}), "\uFFFD\uFFFD");
    // Bytes in either order, an odd last byte dropped.
    EXPECT_EQ(utf16ToUtf8(std::string("\x5F\x01\x3D\xD8\x00\xDE!", 7), false), "\u015F\U0001F600");
    EXPECT_EQ(utf16ToUtf8(std::string("\x01\x5F\xD8\x3D\xDE\x00", 6), true), "\u015F\U0001F600");
}

TEST(LittleEndian, ReadsAndWritesLeastSignificantByteFirst)
{
    std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x88", 8);
    EXPECT_EQ(readLe16(bytes, 0), 0x0201);
    EXPECT_EQ(readLe32(bytes, 1), 0x05040302u);
    EXPECT_EQ(readLe64(bytes, 0), 0x8807060504030201u);
    EXPECT_EQ(readBe16(bytes, 0), 0x0102);
    EXPECT_EQ(readBe32(bytes, 4), 0x05060788u);
    writeLe32(bytes, 2, 0xA1B2C3D4u);
    writeLe16(bytes, 0, 0xFFEE);
    EXPECT_EQ(bytes, std::string("\xEE\xFF\xD4\xC3\xB2\xA1\x07\x88", 8));
}

// Each byte past ASCII as Windows gives it; the letters Romanian needs in both.
TEST(CodePages, RomanianLettersInBothCodePages)
{
    struct Case {
        CodePage page;
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {CodePage::Windows1250, "\xAA\xBA\xDE\xFE\xC3\xE3\xC2\xE2\xCE\xEE", "ŞşŢţĂăÂâÎî"},
        {CodePage::Windows1250, "5\x80 \x81", "5€ \u0081"}, // undefined bytes as C1 controls
        {CodePage::Dos852, "\xB8\xAD\xDD\xEE\xC6\xC7\xB6\x83\xD7\x8C", "ŞşŢţĂăÂâÎî"},
        {CodePage::Dos852, "\xFF\xB0", "\u00A0\u2591"},
        {CodePage::Utf8, "Fizică", "Fizică"},
        {CodePage::Utf8, "a\xE3", "a\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        EXPECT_EQ(codePageToUtf8(c.bytes, c.page), c.utf8);
    }
    EXPECT_EQ(windows1250ToUtf8("\xAA"), "Ş");
}

// Texts that name no code page decide it together, and only when one reading
// is clearly the best: a name read in the wrong one is a wrong payee.
TEST(CodePages, TextsThatNameNoCodePageDecideItOnlyWhenClear)
{
    struct Case {
        const char* what;
        std::vector<std::string> texts;
        std::optional<CodePage> decided;
    };
    const Case cases[] = {
        {"none", {}, CodePage::Utf8},
        {"asciiOnly", {"Ion", "Lect."}, CodePage::Utf8},
        {"utf8", {"Bălan", "Fizică", "Ţăran"}, CodePage::Utf8},
        // "BĂLAN Ana", "CÎRSTEA", "MUREŞAN", "Informatică"
        {"dos852", {"B\xC6LAN Ana", "C\xD7RSTEA", "MURE\xB8" "AN", "Informatic\xC7"}, CodePage::Dos852},
        {"windows1250", {"B\xC3LAN Ana", "C\xCERSTEA", "MURE\xAA" "AN", "Informatic\xE3"}, CodePage::Windows1250},
        // One letter that Romanian has not ("Ç" for DOS 852's "ă") outweighs any number of
        // letters that read as Romanian both ways (DOS 852's "ţ" is Windows-1250's "î").
        {"dos852OneLetterTells", {"Ma\xEEu", "Sta\xEE" "a", "Costa\xEE", "Bl\xC7nar"}, CodePage::Dos852},
        // "BĂŞESCU" in Windows-1250 is valid UTF-8 ("BêESCU"), and only its Romanian reading makes sense.
        {"windows1250ValidAsUtf8ByChance", {"B\xC3\xAA" "ESCU", "Popescu"}, CodePage::Windows1250},
        // DOS 852's "ţ" and Windows-1250's "î" are the same byte: no reading is better.
        {"onlyLettersBothReadAsRomanian", {"Ma\xEEu", "Sta\xEE" "a"}, std::nullopt},
        // Letters of the neighbours' names (é in Windows-1250 is Ú in DOS 852) tell nothing.
        {"neighbourLettersAlone", {"Sz\xE9kely"}, std::nullopt},
        // The likeliest reading still holds a soft hyphen (DOS 852's "ş" read as Windows-1250):
        // two writers in one table.
        {"impossibleInTheBest", {"B\xE3lan", "Ion\xE3", "Mure\xAD" "an"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodePageGuess guess;
        for (const std::string& text : c.texts)
            guess.see(text);
        EXPECT_EQ(guess.decided(), c.decided);
    }
}

TEST(CodePages, AnOpenQuestionShowsAWordInBothReadings)
{
    CodePageGuess guess;
    guess.see("Ion Ma\xEEu");
    const auto sample = guess.sample();
    ASSERT_TRUE(sample.has_value());
    const std::set<std::pair<CodePage, std::string>> readings = {{sample->first, sample->asFirst},
                                                                 {sample->second, sample->asSecond}};
    EXPECT_EQ(readings, (std::set<std::pair<CodePage, std::string>>{{CodePage::Windows1250, "Maîu"},
                                                                     {CodePage::Dos852, "Maţu"}}));
}

TEST(CodePages, SettingsNameThemAsPlannersWriteThem)
{
    const std::pair<const char*, std::optional<CodePage>> cases[] = {
        {"852", CodePage::Dos852},        {"CP852", CodePage::Dos852},   {"ibm852", CodePage::Dos852},
        {"1250", CodePage::Windows1250},  {"Windows-1250", CodePage::Windows1250},
        {"cp1250", CodePage::Windows1250}, {"UTF-8", CodePage::Utf8},    {"utf8", CodePage::Utf8},
        {"65001", CodePage::Utf8},        {"1252", std::nullopt},        {"latin2", std::nullopt},
        {"", std::nullopt},               {"cp", std::nullopt},
    };
    for (const auto& [name, page] : cases)
        EXPECT_EQ(codePageNamed(name), page) << name;
}

} // namespace
} // namespace plataora
