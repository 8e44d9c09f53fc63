// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings/ini_file.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace plataora {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Checks how settings text is turned into values: which section and key win, how blanks, quotes,
// comments and line ends are treated, and how UTF-8, UTF-16 and Windows-1250 bytes are recognised.
// Tables of cases feed parameterised tests that parse a string in memory and look up one key, so a
// new rule usually needs just a new row. A fixture with a temporary directory covers what depends
// on the disk, such as finding the file whatever its case and leaving it unchanged. Large and
// malformed inputs then test robustness and running time, and the last tests go through the
// settings functions, reusing the same fixture.
struct LookupCase {
    const char* what;
    std::string content;
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure shows the case's name
// rather than a dump of the structure's bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.what; }

class IniLookupTest : public testing::TestWithParam<LookupCase> { };

TEST_P(IniLookupTest, FindsWhatWindowsFinds)
{
    const LookupCase& c = GetParam();
    // Optionals are compared, so a key with an empty value (`k=` gives "") and an absent key
    // (none) are different results.
    EXPECT_EQ(IniFile::parse(c.content).value(c.section, c.key), c.expected);
}

// UTF-16 bytes of a UTF-16 text, with the byte-order mark Windows writes.
std::string utf16Bytes(std::u16string_view text, bool bigEndian)
{
    // The s suffix makes these std::string values, so both branches have the same type and can be
    // appended to.
    std::string bytes = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
    for (const char16_t unit : text) {
        // Each unit is split by value, which makes the result independent of the host's byte
        // order. For ă, U+0103, high is 01 and low is 03: little endian appends 03 01, big endian
        // 01 03.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

const std::nullopt_t none = std::nullopt;

// Each row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores. Rows with an embedded NUL need the s suffix: without it the content would stop
// at the NUL, and nulDoesNotEndTheFile would lose its `k=2`. In windows1250SectionName the literal
// is split after \xAA because the c of "coal" would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniLookupTest,
    testing::Values(
        LookupCase{"namesIgnoreCase", "[Paths]\nDataDir=C:\\Date\n", "PATHS", "datadir", "C:\\Date"},
        LookupCase{"sectionNamesIgnoreRomanianCase", "[Școală]\nan=2024\n", "ȘCOALĂ", "AN", "2024"},
        LookupCase{"firstKeyWins", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        LookupCase{"firstSectionWins", "[s]\nk=1\n[S]\nk=2\n", "s", "k", "1"},
        LookupCase{"laterDuplicateSectionNotConsulted", "[s]\na=1\n[other]\n[S]\nb=2\n", "s", "b", none},
        LookupCase{"blanksAroundNamesAndValue", "[ s\t]\n \t key \t=\t value  with  blanks \t\n", "s", "key",
                   "value  with  blanks"},
        LookupCase{"blanksAroundQueryNames", "[s]\nkey=v\n", " s ", "\tkey ", "v"},
        LookupCase{"doubleQuotesRemoved", "[s]\nk=\"  spaced  \"\n", "s", "k", "  spaced  "},
        LookupCase{"singleQuotesRemoved", "[s]\nk='x'\n", "s", "k", "x"},
        LookupCase{"onlyOnePairRemoved", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},
        LookupCase{"mismatchedQuotesKept", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        LookupCase{"loneQuoteKept", "[s]\nk=\"\n", "s", "k", "\""},
        LookupCase{"innerQuotesKept", "[s]\nk=a \"b\" c\n", "s", "k", "a \"b\" c"},
        LookupCase{"commentLinesSkipped", "[s]\n;k=1\n   ; k=2\nk=3\n", "s", "k", "3"},
        LookupCase{"commentedKeyIsNoKey", "[s]\n; k=1\n", "s", "k", none},
        LookupCase{"textAfterHeaderIgnored", "[s] ; notă\nk=1\n", "s", "k", "1"},
        LookupCase{"commaIsPartOfTheValue", "[s]\nk=a, b,c\n", "s", "k", "a, b,c"},
        LookupCase{"equalsInValue", "[s]\nk=a=b\n", "s", "k", "a=b"},
        LookupCase{"emptyValueIsEmpty", "[s]\nk=\n", "s", "k", ""},
        LookupCase{"blankValueIsEmpty", "[s]\nk =   \n", "s", "k", ""},
        LookupCase{"missingKey", "[s]\nk=1\n", "s", "x", none},
        LookupCase{"missingSection", "[s]\nk=1\n", "t", "k", none},
        LookupCase{"keyOfAnotherSection", "[s]\nk=1\n[t]\nm=2\n", "s", "m", none},
        LookupCase{"lineWithoutEqualsIsNoKey", "[s]\nflag\n", "s", "flag", none},
        LookupCase{"lineWithoutEqualsDoesNotHideLaterKey", "[s]\nk\nk=2\n", "s", "k", "2"},
        LookupCase{"keysBeforeFirstSectionIgnored", "k=1\n[s]\n", "", "k", none},
        LookupCase{"noSectionsAtAll", "k=1\nm=2\n", "s", "k", none},
        LookupCase{"emptySectionName", "[]\nk=1\n", "", "k", "1"},
        LookupCase{"unclosedHeaderIsNoSection", "[s]\nk=1\n[t\nm=2\n", "s", "m", "2"},
        LookupCase{"crlf", "[s]\r\nk=1\r\nm=2\r\n", "s", "k", "1"},
        LookupCase{"crOnly", "[s]\rk=1\rm=2\r", "s", "m", "2"},
        LookupCase{"lastLineWithoutNewline", "[s]\nk=1\nm=2", "s", "m", "2"},
        LookupCase{"utf8ByteOrderMarkSkipped", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
        LookupCase{"utf8Kept", "[s]\nk=ștefan țară\n", "s", "k", "ștefan țară"},
        LookupCase{"windows1250Lower", "[s]\nk=\xBA\xFE\xE3 \xE2\xEE\n", "s", "k", "şţă âî"},
        LookupCase{"windows1250Upper", "[s]\nk=\xAA\xDE\xC3 \xC2\xCE\n", "s", "k", "ŞŢĂ ÂÎ"},
        LookupCase{"windows1250Euro", "[s]\nk=5\x80\n", "s", "k", "5€"},
        LookupCase{"windows1250SectionName",
                   "[\xAA"
                   "coal\xE3]\nk=1\n",
                   "şcoală", "k", "1"},
        LookupCase{"utf16LittleEndian", utf16Bytes(u"[s]\r\nk=ţară ș\r\n", false), "s", "k", "ţară ș"},
        LookupCase{"utf16BigEndian", utf16Bytes(u"[s]\r\nk=ţară ș\r\n", true), "s", "k", "ţară ș"},
        LookupCase{"nulEndsTheValue", "[s]\nk=ab\0cd\n"s, "s", "k", "ab"},
        LookupCase{"nulDoesNotEndTheFile", "[s]\nx\0y=1\nk=2\n"s, "s", "k", "2"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.what); });

// An empty value counts as a value, so "def" must not replace it; a missing key and a missing
// section both fall back to the default.
TEST(IniFile, ReadStringGivesTheDefaultOnlyWhenThereIsNoValue)
{
    const IniFile ini = IniFile::parse("[s]\nempty=\nfull=x\n");
    EXPECT_EQ(ini.readString("s", "empty", "def"), "");
    EXPECT_EQ(ini.readString("s", "full", "def"), "x");
    EXPECT_EQ(ini.readString("s", "missing", "def"), "def");
    EXPECT_EQ(ini.readString("missing", "full", "def"), "def");
    // Windows drops the default's trailing blanks too.
    EXPECT_EQ(ini.readString("s", "missing", " a b  "), " a b");
}

// A directory of its own for each test, removed afterwards.
class IniFileOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps test processes running at the same time apart, and the test's
        // name tells whose directory it is.
        directory_ = fs::temp_directory_path()
            / ("plataora_ini_" + std::to_string(std::random_device{}()) + "_" + info->name());
        // Clears whatever may already stand under that name; remove_all does not fail when there
        // is nothing to remove.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    // Binary mode keeps \r\n and non-text bytes exactly as given. The stream is a temporary,
    // destroyed at the end of its statement, so the file is flushed and closed before a test loads
    // it.
    fs::path write(const std::string& name, const std::string& bytes) const
    {
        const fs::path file = directory_ / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    fs::path directory_;
};

TEST_F(IniFileOnDisk, ReadsTheNamedFile)
{
    const fs::path file = write("Ravelis.ini", "[Baza]\nServer=srv\\db\n");
    const IniFile ini = IniFile::load(directory_, "Ravelis.ini");
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.path(), file);
    EXPECT_EQ(ini.readString("baza", "server", "none"), "srv\\db");
}

TEST_F(IniFileOnDisk, FindsTheFileWhateverTheCaseOfItsName)
{
    const fs::path file = write("RAVELIS.Ini", "[s]\nk=1\n");
    const IniFile ini = IniFile::load(directory_, "Ravelis.ini");
    EXPECT_TRUE(ini.exists());
    // The path must carry the spelling found on disk, RAVELIS.Ini, not the one asked for.
    EXPECT_EQ(ini.path(), file);
    EXPECT_EQ(ini.value("s", "k"), "1");
}

// Needs a file system that tells case apart, since the three names differ in nothing else. The
// exact name is written second and also sorts second by bytes, so taking the first or last
// candidate in either order would fail.
TEST_F(IniFileOnDisk, PrefersTheExactName)
{
    write("RAVELIS.INI", "[s]\nk=upper\n");
    const fs::path exact = write("Ravelis.ini", "[s]\nk=exact\n");
    write("ravelis.ini", "[s]\nk=lower\n");
    const IniFile ini = IniFile::load(directory_, "Ravelis.ini");
    EXPECT_EQ(ini.path(), exact);
    EXPECT_EQ(ini.value("s", "k"), "exact");
}

TEST_F(IniFileOnDisk, MissingFileGivesDefaults)
{
    write("Other.ini", "[s]\nk=1\n");
    fs::create_directory(directory_ / "ravelis.ini"); // a directory is no settings file
    // Two ways of having no file: a directory holding just an unrelated file and a subdirectory
    // with a matching name, and a directory that does not exist, which must not make load throw.
    for (const fs::path& where : {directory_, directory_ / "absent"}) {
        const IniFile ini = IniFile::load(where, "Ravelis.ini");
        EXPECT_FALSE(ini.exists());
        EXPECT_TRUE(ini.path().empty());
        EXPECT_EQ(ini.value("s", "k"), std::nullopt);
        EXPECT_EQ(ini.readString("s", "k", "def"), "def");
    }
}

// exists() is what tells an empty file from a missing one, as both give the defaults.
TEST_F(IniFileOnDisk, EmptyFileExistsButHasNoValues)
{
    write("Ravelis.ini", "");
    const IniFile ini = IniFile::load(directory_, "Ravelis.ini");
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.readString("s", "k", "def"), "def");
}

TEST_F(IniFileOnDisk, ReadingLeavesTheFileAsItWas)
{
    const std::string bytes = "; x\r\n[s]\r\nk = \"v\"\r\n";
    const fs::path file = write("Ravelis.ini", bytes);
    const auto before = fs::last_write_time(file);
    EXPECT_EQ(IniFile::load(directory_, "Ravelis.ini").value("s", "k"), "v");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    // The time is compared as well as the bytes, because rewriting identical content would pass
    // the check above.
    EXPECT_EQ(fs::last_write_time(file), before);
}

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    // The distribution draws int because the standard does not allow character types here. The
    // fixed seed repeats the same bytes on each run with a given standard library.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

TEST(IniFileRobustness, GarbageBeforeARealSectionDoesNotHideIt)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        // The newline ends the last line of garbage, so the header starts a line of its own. The
        // long section name is very unlikely to turn up in the random bytes, where an earlier
        // match would win.
        const IniFile ini = IniFile::parse(randomBytes(1 << 20, seed) + "\n[plataora_s]\nk=g\xE3sit\n");
        // Random bytes are not UTF-8, so the file is read as Windows-1250.
        EXPECT_EQ(ini.value("plataora_s", "k"), "găsit") << "seed " << seed;
    }
}

// Carries no section or key, since each case looks up k in [s].
struct DegenerateCase {
    const char* what;
    std::string bytes;
    std::optional<std::string> expected;
};

void PrintTo(const DegenerateCase& c, std::ostream* os) { *os << c.what; }

class IniDegenerateTest : public testing::TestWithParam<DegenerateCase> { };

TEST_P(IniDegenerateTest, ReadsWithoutFailing)
{
    EXPECT_EQ(IniFile::parse(GetParam().bytes).value("s", "k"), GetParam().expected);
}

// Most inputs are 1 MiB of one repeated byte. In utf16Broken the bytes 00 D8 form the lone
// surrogate D800, and 41 is the odd byte. In the last case C3 starts a sequence that is cut off;
// the mark settles the encoding, whereas windows1250Upper reads the same byte as Ă.
INSTANTIATE_TEST_SUITE_P(
    Files, IniDegenerateTest,
    testing::Values(DegenerateCase{"allNul", std::string(1 << 20, '\0'), none},
                    DegenerateCase{"allCr", std::string(1 << 20, '\r'), none},
                    DegenerateCase{"allOpenBrackets", std::string(1 << 20, '['), none},
                    DegenerateCase{"allEquals", "[s]\n" + std::string(1 << 20, '='), none},
                    DegenerateCase{"utf16MarkOnly", "\xFF\xFE", none},
                    // An unpaired surrogate becomes U+FFFD; the odd last byte is dropped.
                    DegenerateCase{"utf16Broken", "\xFF\xFE[\0s\0]\0\n\0k\0=\0\x00\xD8\x41"s, "\xEF\xBF\xBD"},
                    // Behind a UTF-8 mark an ill-formed sequence becomes U+FFFD, as Windows converts it.
                    DegenerateCase{"utf8MarkThenIllFormed", "\xEF\xBB\xBF[s]\nk=a\xC3", "a\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<DegenerateCase>& info) { return std::string(info.param.what); });

TEST(IniFileRobustness, HugeFileIsReadInLinearTime)
{
    // 50 MB in three shapes: many short lines, lines ended by a lone CR, one endless line.
    constexpr std::size_t size = 50u << 20;
    const auto manyLines = [&](char end) {
        std::string text = "[s]"s + end;
        // Stops once the text reaches 50 MiB, so the last line may run slightly past it. The final
        // key has no line end and lies behind all the others, so finding it means getting through
        // the whole text.
        for (std::size_t i = 0; text.size() < size; ++i)
            text += "key" + std::to_string(i) + "=value " + std::to_string(i) + end;
        return text + "last=end";
    };

    // The time measured includes building the texts, not just parsing them.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(IniFile::parse(manyLines('\n')).value("s", "last"), "end");
    EXPECT_EQ(IniFile::parse(manyLines('\r')).value("s", "KEY1000"), "value 1000");
    // Comparing sizes keeps a failure message to two numbers instead of 50 MB of x; a missing
    // value would count as 0.
    EXPECT_EQ(IniFile::parse("[s]\nk=" + std::string(size, 'x')).value("s", "k").value_or("").size(), size);
    // Quadratic reading of 50 MB would take hours; linear takes seconds even unoptimised.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(2));
}

} // namespace
} // namespace plataora

namespace plataora {
namespace {

// Adds nothing to its base; it gives the settings tests a suite name of their own with the same
// temporary directory.
class SettingsOnDisk : public IniFileOnDisk { };

TEST_F(SettingsOnDisk, ReadsEachSettingFromTheSettingsFileElseItsDefault)
{
    // Read before any file is written, so these are the built-in defaults. The same calls after
    // the write must see the new file, so a result kept from the first read would fail the test.
    EXPECT_EQ(settings::read(directory_, settings::kAcronym), "Negasit");
    EXPECT_EQ(settings::read(directory_, settings::kConnection), "");

    // File, section and key names differ in case from those that describe() reports, and the
    // quotes around other.db must be gone from the value.
    write("ravelis.INI", "[antet]\r\nACRONIM = FIESC\r\n[Baza]\r\nConexiune=\"other.db\"\r\n");
    EXPECT_EQ(settings::read(directory_, settings::kAcronym), "FIESC");
    EXPECT_EQ(settings::read(directory_, settings::kConnection), "other.db");
}

// The message boxes expected in test_spoken_messages.cpp contain the second text, so a change of
// spelling affects those expectations too.
TEST(Settings, MessagesNameTheFileSectionAndKey)
{
    EXPECT_EQ(settings::describe(settings::kAcronym), "Ravelis.ini ([ANTET] Acronim)");
    EXPECT_EQ(settings::describe(settings::kConnection), "Ravelis.ini ([BAZA] Conexiune)");
}

} // namespace
} // namespace plataora
