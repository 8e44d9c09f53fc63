// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Paradox and dBASE tables, written by other programs (pxlib's writer, Python's
// dbf module) from an SQLite database: the queries must give over them exactly
// what they give over the SQLite file, the folder must stay as it was, and
// missing, damaged or changing files must give clear messages.

#include "common/error.h"
#include "common/little_endian.h"
#include "db/connection.h"
#include "db/database.h"
#include "data/dataset.h"
#include "db/default_database.h"
#include "db/tables_folder.h"
#include "data/report_queries.h"
#include "fuzz/table_fuzz.h"
#include "tests/support/error_of.h"
#include "tests/support/tables_folder.h"
#include "tests/support/plain_session.h"
#include "tests/support/scratch_database.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace plataora;
using plataora::test::errorOf;
using plataora::test::TablesKind;

namespace {

const TablesKind kAllKinds[] = {TablesKind::Paradox1250, TablesKind::Paradox852, TablesKind::DBase1250,
                                TablesKind::DBase852};

/// Every row of a query, each field with its type, so that an integer read as
/// a real (or a text) would show.
QStringList rowsOf(test::PlainSession& database, const QStringList& lines)
{
    data::Dataset q(QStringLiteral("Query"));
    q.setLines(lines);
    database.open(q);
    QStringList rows;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < q.fieldNames().size(); ++c) {
            const QVariant& v = q.valueAt(r, c);
            fields.append(v.isNull() ? QStringLiteral("null")
                                     : QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString());
        }
        rows.append(fields.join(QLatin1Char('|')));
    }
    return rows;
}

/// The report and norm queries give the same rows over both databases.
void expectSameRows(test::PlainSession& fromFile, test::PlainSession& fromTables)
{
    for (const QStringList& lines : {data::unallocatedHoursQueryLines(), data::payByTheHourQueryLines(),
                                     data::normsByNameQueryLines()}) {
        SCOPED_TRACE(lines.join(QLatin1Char(' ')).toStdString());
        QStringList expected = rowsOf(fromFile, lines);
        QStringList got = rowsOf(fromTables, lines);
        ASSERT_FALSE(expected.isEmpty());
        // Rows that tie on the order keys may come either way on either side.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
}

void patch(const QString& path, const std::function<void(QByteArray&)>& change);
/// The message of the error the action raises, which is of the kind expected.

class TablesFolder : public ::testing::TestWithParam<TablesKind> {
protected:
    void SetUp() override
    {
        scratch = std::make_unique<test::ScratchDatabase>(test::Engine::SQLite);
        test::insertTablesFixture(*scratch);
        folder = QDir(scratch->workingDirectory()).filePath(QStringLiteral("Tabele"));
        test::writeTablesFolder(GetParam(), scratch->sqliteFile(), folder);
    }

    QString setting() const { return test::tablesSettingPrefix(GetParam()) + QStringLiteral(":Tabele"); }

    std::unique_ptr<test::ScratchDatabase> scratch;
    QString folder;
};

TEST_P(TablesFolder, QueriesGiveWhatTheSqliteFileGivesAndTheFolderStaysAsItWas)
{
    // As the old engine's program leaves the folder while it is open beside us.
    test::addOldEngineFiles(GetParam(), folder);
    const auto before = test::filesUnder(folder);
    ASSERT_GE(before.size(), 3u);
    test::PlainSession fromFile(QDir(scratch->workingDirectory()), QString());
    test::PlainSession fromTables(QDir(scratch->workingDirectory()), setting());

    expectSameRows(fromFile, fromTables);
    // The per-person norm query, with its bound name.
    data::Dataset norm(QStringLiteral("qNorma"));
    norm.setLines(data::normQueryLines());
    norm.setParameter(QString::fromLatin1(data::kNormNameParameter), QStringLiteral("Ţăran Îlie"));
    fromTables.open(norm);
    EXPECT_EQ(norm.fieldAsFloat(QStringLiteral("norma")), 0.0);
    norm.close();
    norm.setParameter(QString::fromLatin1(data::kNormNameParameter), QStringLiteral("Popescu Ion"));
    fromTables.open(norm);
    EXPECT_EQ(norm.fieldAsFloat(QStringLiteral("norma")), 14.5);

    EXPECT_TRUE(test::filesUnder(folder) == before) << "the tables' folder changed";
}

TEST_P(TablesFolder, OneRefreshReadsOneVersionAndTheNextSeesWhatChanged)
{
    test::PlainSession database(QDir(scratch->workingDirectory()), setting());
    const QStringList before = rowsOf(database, data::payByTheHourQueryLines());
    EXPECT_EQ(rowsOf(database, data::payByTheHourQueryLines()), before);

    scratch->exec({QStringLiteral("update catalog_ore set oreconv = 30 where idcatalog = 9")});
    test::writeTablesFolder(GetParam(), scratch->sqliteFile(), folder);
    // The rest of the refresh that read the folder, and the export after it,
    // read the version it read: both reports and the norms come from one reading.
    EXPECT_EQ(rowsOf(database, data::payByTheHourQueryLines()), before);

    database.reopenIfReplaced(); // what the next refresh does first
    const QStringList after = rowsOf(database, data::payByTheHourQueryLines());
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains(QStringLiteral("QString:Automatica|qlonglong:101|QString:Prof.|"
                                              "QString:Ştefănescu Dan Ioan|null|double:30")))
        << after.join('\n').toStdString();
}

TEST_P(TablesFolder, ATableThatNamesNoCodePageIsReadInTheOneItsTextsDecide)
{
    // The code page's mark wiped, as LibreOffice and the DOS programs leave it:
    // the texts decide, once for all of a table's texts. This name's bytes in
    // Windows-1250 happen to be valid UTF-8 ("B\u00EAESCU ION"), the other
    // names' are not.
    scratch->exec({QStringLiteral("update personal set nume = 'BĂŞESCU ION' where legom = 6")});
    test::writeTablesFolder(GetParam(), scratch->sqliteFile(), folder);
    const bool paradox = test::tablesSettingPrefix(GetParam()) == QLatin1String("paradox");
    for (const auto& [path, bytes] : test::filesUnder(folder)) {
        if (!path.endsWith(paradox ? ".DB" : ".dbf"))
            continue;
        patch(path, [&](QByteArray& b) {
            if (paradox)
                b[0x6A] = b[0x6B] = 0;
            else
                b[29] = 0;
        });
    }
    test::PlainSession fromFile(QDir(scratch->workingDirectory()), QString());
    test::PlainSession fromTables(QDir(scratch->workingDirectory()), setting());
    EXPECT_EQ(rowsOf(fromTables, data::payByTheHourQueryLines()), rowsOf(fromFile, data::payByTheHourQueryLines()));
}

// The code page the planner names in Ravelis.ini: an unknown one is refused
// with the values it takes; once mended, the next refresh reads the folder.
TEST_P(TablesFolder, ACodePageSettingIsTakenOnlyWhereItNamesOne)
{
    test::PlainSession fromTables(QDir(scratch->workingDirectory()),
                                  db::DatabaseSetting(setting(), QStringLiteral("437")));
    const std::string refused = errorOf([&] { rowsOf(fromTables, data::payByTheHourQueryLines()); });
    EXPECT_NE(refused.find("Ravelis.ini ([BAZA] CodePage) says \"437\", which is no code page"), std::string::npos)
        << refused;
    EXPECT_NE(refused.find("852 (DOS), 1250 (Windows) or UTF-8"), std::string::npos) << refused;

    const bool in852 = GetParam() == TablesKind::Paradox852 || GetParam() == TablesKind::DBase852;
    // Read again by the window when the next refresh starts.
    fromTables.source.setting.codePage = in852 ? QStringLiteral("cp852") : QStringLiteral("Windows-1250");
    fromTables.reopenIfReplaced();
    test::PlainSession fromFile(QDir(scratch->workingDirectory()), QString());
    EXPECT_EQ(rowsOf(fromTables, data::payByTheHourQueryLines()), rowsOf(fromFile, data::payByTheHourQueryLines()));
}

INSTANTIATE_TEST_SUITE_P(Writers, TablesFolder, ::testing::ValuesIn(kAllKinds),
                         [](const auto& info) { return std::string(test::tablesKindName(info.param)); });

// Files are read a piece (256 KiB) at a time, a few pieces kept: tables larger
// than that have records, memo texts and block headers across two pieces, and
// pieces read again once others took their place.
using LargeTablesFolder = TablesFolder;

TEST_P(LargeTablesFolder, TablesReadPieceByPieceGiveTheSqliteFilesRowsAndAreThenFoundUnchanged)
{
    // Every catalogue row again a hundred times over, each with a subject of its own.
    scratch->exec({QStringLiteral(
        "with recursive copy(k) as (select 1 union all select k + 1 from copy where k < 100) "
        "insert into catalog_ore select idcatalog + 1000 * k, legpost, legdeclora, comasat, an, sectia, "
        "semestrul, materia || ' ' || k, curs, seminar, laborator, proiect, oreconv, formatia, catedra "
        "from catalog_ore, copy")});
    const QString large = QDir(scratch->workingDirectory()).filePath(QStringLiteral("Mari"));
    test::writeTablesFolder(GetParam(), scratch->sqliteFile(), large);
    qint64 largest = 0;
    for (const QFileInfo& file : QDir(large).entryInfoList(QDir::Files))
        largest = std::max(largest, file.size());
    // More than one piece (Paradox: about two), more than the pieces kept at once (dBASE's memo file).
    ASSERT_GT(largest, GetParam() == TablesKind::Paradox1250 ? qint64{1} << 18 : qint64{1} << 20);

    test::PlainSession fromFile(QDir(scratch->workingDirectory()), QString());
    const QString setting = test::tablesSettingPrefix(GetParam()) + QStringLiteral(":Mari");
    test::PlainSession fromTables(QDir(scratch->workingDirectory()), setting);
    expectSameRows(fromFile, fromTables);
    // The digest made from the pieces as they were read is the one a check of
    // the unchanged files makes: no query above copied the tables in again.
    db::TablesFolder tables(GetParam() == TablesKind::Paradox1250 ? tables::TableFormat::Paradox
                                                                    : tables::TableFormat::DBase,
                              large, QStringLiteral("large-tables"));
    tables.connection();
    tables.connection();
    EXPECT_EQ(tables.loads(), 1);
}

INSTANTIATE_TEST_SUITE_P(Writers, LargeTablesFolder,
                         ::testing::Values(TablesKind::Paradox1250, TablesKind::DBase852),
                         [](const auto& info) { return std::string(test::tablesKindName(info.param)); });

// ----------------------------------------------------------------------------
// How the setting names a folder of tables.

class TablesFolderSetting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = new test::ScratchDatabase(test::Engine::SQLite);
        test::insertTablesFixture(*scratch);
        const QDir dir(scratch->workingDirectory());
        test::writeTablesFolder(TablesKind::Paradox1250, scratch->sqliteFile(), dir.filePath("px"));
        test::writeTablesFolder(TablesKind::DBase852, scratch->sqliteFile(), dir.filePath("dbf"));
        dir.mkdir(QStringLiteral("empty"));
        // An SQLite file whose name a Paradox table could have.
        QFile::copy(scratch->sqliteFile(), dir.filePath(QStringLiteral("px/SQLITE.DB")));
    }
    static void TearDownTestSuite()
    {
        delete scratch;
        scratch = nullptr;
    }
    static test::ScratchDatabase* scratch;
};

test::ScratchDatabase* TablesFolderSetting::scratch = nullptr;

TEST_F(TablesFolderSetting, KindNamedOrToldByTheFilesHeaders)
{
    using Engine = db::ConnectionSettings::Engine;
    const QDir dir(scratch->workingDirectory());
    struct Case {
        const char* setting;
        Engine engine;
        const char* where; // the folder of tables, or the SQLite file
    };
    const Case cases[] = {
        {"paradox:px", Engine::Paradox, "px"},
        {"PARADOX: px ", Engine::Paradox, "px"},
        {"dbase:dbf", Engine::DBase, "dbf"},
        {"px", Engine::Paradox, "px"},
        {"dbf/", Engine::DBase, "dbf"},
        {"px/catalog_ore.db", Engine::Paradox, "px"}, // a table named: its folder is meant
        {"dbf/CATALOG_ORE.DBF", Engine::DBase, "dbf"}, // in any letter case
        {"px/SQLITE.DB", Engine::SQLite, "px/SQLITE.DB"}, // an SQLite file, whatever its name
        {"Ravelis.db", Engine::SQLite, "Ravelis.db"},
        {"missing.db", Engine::SQLite, "missing.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const db::ConnectionSettings s = db::parseConnectionSetting(QString::fromUtf8(c.setting), dir);
        EXPECT_EQ(s.engine, c.engine);
        const QString expected = QDir::cleanPath(dir.filePath(QString::fromUtf8(c.where)));
        EXPECT_EQ(c.engine == Engine::SQLite ? s.sqliteFile : s.tablesFolder, expected);
    }
    try {
        db::parseConnectionSetting(QStringLiteral("empty"), dir);
        ADD_FAILURE() << "a folder without tables was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Database);
        EXPECT_NE(
            std::string(e.what()).find("holds no Paradox (CATALOG_ORE.DB) or dBASE (CATALOG_ORE.DBF) table"),
            std::string::npos)
            << e.what();
    }
}

// ----------------------------------------------------------------------------
// Missing tables and columns, damaged files, files changed while read.

void patch(const QString& path, const std::function<void(QByteArray&)>& change)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    change(bytes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

std::string_view viewOf(const QByteArray& b) { return std::string_view(b.constData(), b.size()); }

std::uint16_t le16(const QByteArray& b, int at) { return readLe16(viewOf(b), at); }

std::uint32_t le32(const QByteArray& b, int at) { return readLe32(viewOf(b), at); }

void putLe32(QByteArray& b, int at, std::uint32_t v)
{
    std::string bytes(4, '\0');
    writeLe32(bytes, 0, v);
    b.replace(at, 4, bytes.data(), 4);
}

/// Where the description of the dBASE field of that name starts in the header.
int dbaseField(const QByteArray& b, const char* name)
{
    for (int at = 32; at + 32 <= b.size() && b[at] != '\x0D'; at += 32)
        if (QByteArray(b.constData() + at).left(11).compare(name, Qt::CaseInsensitive) == 0)
            return at;
    throw std::runtime_error(std::string("no field ") + name);
}

/// Where the type byte of a Paradox field (by its place) lies in a table of
/// version 4 or later: after the header and the data header, two bytes a field.
int paradoxField(int index) { return 0x58 + 0x20 + 2 * index; }

struct Damage {
    const char* name;
    bool paradox;
    const char* file;
    std::function<void(QByteArray&)> change; // empty: the file is removed
    const char* says;
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

const Damage kDamages[] = {
    {"ParadoxCutShort", true, "CATALOG_ORE.DB", [](QByteArray& b) { b.truncate(b.size() / 2); },
     "the file is cut short"},
    {"ParadoxHeaderOverwritten", true, "POSTURI.DB",
     [](QByteArray& b) { b.replace(0, 16, "not a table here"); }, "the file is not a Paradox table"},
    {"ParadoxRecordCountPastTheEnd", true, "PERSONAL.DB",
     [](QByteArray& b) { putLe32(b, 0x06, le32(b, 0x06) + 1000); }, "the header counts 1008 records"},
    {"ParadoxBlockChainLoops", true, "CATALOG_ORE.DB",
     [](QByteArray& b) {
         // The first data block names itself as the next one.
         const int header = le16(b, 2);
         b[header] = 1;
         b[header + 1] = 0;
     },
     "the chain of data blocks is broken"},
    {"ParadoxNumberWiderThanItsType", true, "PERSONAL.DB",
     [](QByteArray& b) {
         // The first field, a long integer, given 8 bytes, and the text after it 4 fewer.
         const int fieldInfo = 0x58 + 0x20;
         b[fieldInfo + 1] = 8;
         b[fieldInfo + 3] = static_cast<char>(static_cast<unsigned char>(b[fieldInfo + 3]) - 4);
     },
     "is 8 bytes wide, where its type takes 4"},
    {"ParadoxEmptyFile", true, "PERSONAL.DB", [](QByteArray& b) { b.clear(); }, "is not a Paradox table"},
    {"ParadoxMemoFileMissing", true, "CATALOG_ORE.MB", nullptr,
     "where the table keeps the texts of its memo fields, is missing"},
    {"DbaseCutShort", false, "Catalog_Ore.dbf", [](QByteArray& b) { b.truncate(b.size() / 2); },
     "the file is cut short: the header counts"},
    {"DbaseHeaderOverwritten", false, "Posturi.dbf",
     [](QByteArray& b) { b.replace(0, 16, "not a table here"); }, "the file is not a dBASE table"},
    {"DbaseRecordCountPastTheEnd", false, "Personal.dbf",
     [](QByteArray& b) { putLe32(b, 4, le32(b, 4) + 1000); }, "the header counts 1008 records"},
    // What a writer that appends first and counts afterwards leaves, and a
    // width lost: both once read as fewer or shifted hours without a word.
    {"DbaseCountBehindTheRecords", false, "Catalog_Ore.dbf",
     [](QByteArray& b) { putLe32(b, 4, le32(b, 4) * 3 / 4); }, "bytes after them: a write was not finished"},
    {"DbaseFieldWidthZero", false, "Catalog_Ore.dbf",
     [](QByteArray& b) { b[dbaseField(b, "oreconv") + 16] = 0; },
     "is 0 bytes wide, where its type takes 1 to 32"},
    {"DbaseHeaderLengthOff", false, "Posturi.dbf",
     [](QByteArray& b) { b[8] = static_cast<char>(static_cast<unsigned char>(b[8]) + 1); },
     "field descriptions make it"},
    {"DbaseMemoPointsPastTheEnd", false, "Catalog_Ore.dbt", [](QByteArray& b) { b.truncate(700); },
     "lies beyond the end of the memo file"},
    // No code page named, and every letter one that reads as Romanian in both
    // DOS 852 (ţ) and Windows-1250 (î).
    {"DbaseTextsThatDoNotDecideTheirCodePage", false, "Personal.dbf",
     [](QByteArray& b) {
         b[29] = 0;
         for (qsizetype at = le16(b, 8); at < b.size(); ++at)
             if (static_cast<unsigned char>(b[at]) >= 0x80)
                 b[at] = '\xEE';
     },
     "the texts do not decide it: one of its words reads"},
    // A type byte changed where the width still fits the new type: once read as
    // other hours, post numbers or years without a word.
    {"DbaseNumberDeclaredText", false, "Catalog_Ore.dbf",
     [](QByteArray& b) { b[dbaseField(b, "semestrul") + 11] = 'C'; },
     "the column SEMESTRUL is declared as 'C', but the reports add it up or join on it: it must be a number"},
    {"DbaseYearDeclaredBinaryInteger", false, "Catalog_Ore.dbf",
     [](QByteArray& b) { b[dbaseField(b, "an") + 11] = 'I'; },
     "the column AN is declared as type 'I', which only Visual FoxPro tables have"},
    {"DbasePostNumberDeclaredCurrency", false, "Posturi.dbf",
     [](QByteArray& b) { b[dbaseField(b, "numarpost") + 11] = 'Y'; },
     "the column NUMARPOST is declared as type 'Y', which only Visual FoxPro"},
    {"DbaseMemoDeclaredText", false, "Catalog_Ore.dbf",
     [](QByteArray& b) { b[dbaseField(b, "materia") + 11] = 'C'; },
     "none of its fields is a memo"},
    {"DbaseFlagDeclaredLogical", false, "Catalog_Ore.dbf",
     [](QByteArray& b) { b[dbaseField(b, "comasat") + 11] = 'L'; },
     "the column COMASAT is declared as 'L', but the reports show it or compare it with letters"},
    {"ParadoxFlagDeclaredLogical", true, "CATALOG_ORE.DB", [](QByteArray& b) { b[paradoxField(3)] = 0x09; },
     "the column COMASAT is declared as Logical, but the reports show it"},
    {"ParadoxHoursDeclaredAlpha", true, "CATALOG_ORE.DB", [](QByteArray& b) { b[paradoxField(12)] = 0x01; },
     "the column ORECONV is declared as Alpha, but the reports add it up"},
    {"ParadoxTextDeclaredMemo", true, "CATALOG_ORE.DB", [](QByteArray& b) { b[paradoxField(14)] = 0x0C; },
     "the memo column CATEDRA holds text in its records but no memo"},
    {"ParadoxKeyDeclaredAlpha", true, "POSTURI.DB", [](QByteArray& b) { b[paradoxField(4)] = 0x01; },
     "the column LEGTIT is declared as Alpha"},
    {"ParadoxFlagDeclaredShort", true, "POSTURI.DB", [](QByteArray& b) { b[paradoxField(3)] = 0x03; },
     "the column ACOPERIRE is declared as Short"},
    {"DbaseLettersInANumber", false, "Personal.dbf",
     [](QByteArray& b) {
         const qsizetype header = le16(b, 8);
         b.replace(header + 1, 10, "  douazeci");
     },
     "the column LEGOM holds \"douazeci\", which is no number"},
};

class DamagedTable : public ::testing::TestWithParam<Damage> { };

// Every byte of a dBASE header set to every value, one at a time: a read that
// succeeds gives exactly the rows the file holds, or the table is refused.
TEST(DbaseHeader, NoChangeOfOneByteReadsAsOtherRows)
{
    const std::string& fixture = fuzz::dbaseMutationFixture();
    const std::size_t headerSize = readLe16(fixture, 8);
    std::vector<std::string> differences;
    for (std::size_t offset = 0; offset < headerSize; ++offset)
        for (int value = 0; value < 256; ++value) {
            std::string differs = fuzz::dbaseHeaderMutationDiffers(offset, static_cast<unsigned char>(value));
            if (!differs.empty())
                differences.push_back(std::move(differs));
        }
    EXPECT_TRUE(differences.empty()) << differences.size() << " silent differences, the first: "
                                     << (differences.empty() ? std::string() : differences.front());
}

TEST_P(DamagedTable, ClearMessageNamingTheFileNoCrashAndWorksOnceMended)
{
    const Damage& d = GetParam();
    test::ScratchDatabase scratch(test::Engine::SQLite);
    test::insertTablesFixture(scratch);
    const QString folder = QDir(scratch.workingDirectory()).filePath(QStringLiteral("t"));
    test::writeTablesFolder(d.paradox ? TablesKind::Paradox1250 : TablesKind::DBase1250, scratch.sqliteFile(),
                            folder);
    const QString path = QDir(folder).filePath(QString::fromLatin1(d.file));
    const QByteArray good = test::filesUnder(folder).at(path);
    if (d.change)
        patch(path, d.change);
    else
        ASSERT_TRUE(QFile::remove(path));

    db::TablesFolder tables(d.paradox ? tables::TableFormat::Paradox : tables::TableFormat::DBase, folder,
                              QStringLiteral("damaged"));
    const std::string message = errorOf([&] { tables.connection(); });
    EXPECT_NE(message.find(d.says), std::string::npos) << message;
    const bool namesTheTable = message.find(QDir::toNativeSeparators(path).toStdString()) != std::string::npos
        || message.find(QDir::toNativeSeparators(path.left(path.lastIndexOf('.'))).toStdString())
            != std::string::npos;
    EXPECT_TRUE(namesTheTable) << message;

    QFile mended(path);
    ASSERT_TRUE(mended.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mended.write(good);
    mended.close();
    EXPECT_EQ(errorOf([&] { tables.connection(); }), "(no error)");
}

// The progress window's Cancel stops the reading of a folder: what was copied
// in before stays, and the next reading copies the files afresh.
TEST(CancelledRead, StopsWithTheEnginesWordAndKeepsTheCopyBefore)
{
    test::ScratchDatabase scratch(test::Engine::SQLite);
    test::insertTablesFixture(scratch);
    const QString folder = QDir(scratch.workingDirectory()).filePath(QStringLiteral("t"));
    test::writeTablesFolder(TablesKind::DBase1250, scratch.sqliteFile(), folder);
    db::TablesFolder tables(tables::TableFormat::DBase, folder, QStringLiteral("cancelled"));
    // Entry 9 of the catalogue, as in the torn reads below.
    const auto hoursOfEntry9 = [&] {
        QSqlQuery q(tables.connection());
        EXPECT_TRUE(q.exec(QStringLiteral("select oreconv from catalog_ore where legdeclora = 6")) && q.next());
        return q.value(0).toString();
    };
    db::CancelToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(errorOf([&] { tables.connection(cancelled); }, ErrorKind::Cancelled), "interrupted");
    EXPECT_EQ(tables.loads(), 0);
    const QString before = hoursOfEntry9();
    EXPECT_EQ(tables.loads(), 1);

    scratch.exec({QStringLiteral("update catalog_ore set oreconv = 9 where idcatalog = 9")});
    test::writeTablesFolder(TablesKind::DBase1250, scratch.sqliteFile(), folder);
    EXPECT_EQ(errorOf([&] { tables.connection(cancelled); }, ErrorKind::Cancelled), "interrupted");
    {
        QSqlQuery kept(QSqlDatabase::database(QStringLiteral("cancelled"), false));
        ASSERT_TRUE(kept.exec(QStringLiteral("select oreconv from catalog_ore where legdeclora = 6"))
                    && kept.next());
        EXPECT_EQ(kept.value(0).toString(), before);
    }
    EXPECT_EQ(hoursOfEntry9(), QStringLiteral("9"));
    EXPECT_NE(before, QStringLiteral("9"));
    EXPECT_EQ(tables.loads(), 2);
}

#ifndef Q_OS_WIN
// A pipe would keep the refresh waiting for a writer, a device would never
// end. What is opened is told, not what the name was a moment before: a pipe
// that takes a table's place after the folder was listed is opened without
// waiting and refused.
TEST(TableThatIsNoFile, PipeDeviceOrLinkIsRefusedAsOpened)
{
    test::ScratchDatabase scratch(test::Engine::SQLite);
    test::insertTablesFixture(scratch);
    const QString folder = QDir(scratch.workingDirectory()).filePath(QStringLiteral("t"));
    test::writeTablesFolder(TablesKind::DBase1250, scratch.sqliteFile(), folder);
    const QString path = QDir(folder).filePath(QStringLiteral("Personal.dbf"));
    const QString kept = QDir(scratch.workingDirectory()).filePath(QStringLiteral("Personal.dbf"));
    ASSERT_TRUE(QFile::copy(path, kept));
    struct Case {
        const char* name;
        std::function<void()> replace;
        const char* says;
    };
    const Case cases[] = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, ": it is not a file"},
        {"link to a device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
         ": it is a link"},
        // Followed a moment after it was looked at, it could name a pipe by then.
        {"link to a table", [&] { ASSERT_TRUE(QFile::link(kept, path)); }, ": it is a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(path));
        c.replace();
        db::TablesFolder tables(tables::TableFormat::DBase, folder, QStringLiteral("no-file"));
        const std::string message = errorOf([&] { tables.connection(); });
        EXPECT_NE(message.find(path.toStdString() + c.says), std::string::npos) << message;
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(Files, DamagedTable, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

class MissingParts : public ::testing::TestWithParam<TablesKind> { };

TEST_P(MissingParts, TableOrColumnMissingIsToldLikeTheEngineTellsIt)
{
    const bool paradox = test::tablesSettingPrefix(GetParam()) == QLatin1String("paradox");
    test::ScratchDatabase scratch(test::Engine::SQLite);
    test::insertTablesFixture(scratch);
    const QString folder = QDir(scratch.workingDirectory()).filePath(QStringLiteral("t"));
    test::writeTablesFolder(GetParam(), scratch.sqliteFile(), folder);
    const auto format = paradox ? tables::TableFormat::Paradox : tables::TableFormat::DBase;

    // A field renamed in the table's header.
    const QString catalogue = QDir(folder).filePath(paradox ? "CATALOG_ORE.DB" : "Catalog_Ore.dbf");
    patch(catalogue, [](QByteArray& b) {
        const qsizetype at = b.indexOf(QByteArray("CATEDRA\0", 8));
        ASSERT_GE(at, 0);
        b[at + 6] = 'X';
    });
    db::TablesFolder tables(format, folder, QStringLiteral("missing"));
    std::string message = errorOf([&] { tables.connection(); });
    EXPECT_NE(message.find("no such column: catalog_ore.catedra"), std::string::npos) << message;
    EXPECT_NE(message.find(QDir::toNativeSeparators(catalogue).toStdString() + " has no field CATEDRA"),
              std::string::npos)
        << message;

    // A table file gone.
    const QString personal = QDir(folder).filePath(paradox ? "PERSONAL.DB" : "Personal.dbf");
    ASSERT_TRUE(QFile::remove(personal));
    message = errorOf([&] { tables.connection(); });
    EXPECT_NE(message.find(std::string("no such table: personal (there is no PERSONAL.")
                           + (paradox ? "DB" : "DBF") + " in the " + (paradox ? "Paradox" : "dBASE")
                           + " folder " + QDir::toNativeSeparators(folder).toStdString()),
              std::string::npos)
        << message;
}

INSTANTIATE_TEST_SUITE_P(Writers, MissingParts,
                         ::testing::Values(TablesKind::Paradox1250, TablesKind::DBase852),
                         [](const auto& info) { return std::string(test::tablesKindName(info.param)); });

// ----------------------------------------------------------------------------
// Another program writing the tables while they are read.

class TornRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = std::make_unique<test::ScratchDatabase>(test::Engine::SQLite);
        test::insertTablesFixture(*scratch);
        folder = QDir(scratch->workingDirectory()).filePath(QStringLiteral("t"));
        test::writeTablesFolder(TablesKind::Paradox1250, scratch->sqliteFile(), folder);
        file = QDir(folder).filePath(QStringLiteral("CATALOG_ORE.DB"));
        original = test::filesUnder(folder).at(file);
        // What the other program's finished change leaves: one more hour on entry 9.
        scratch->exec({QStringLiteral("update catalog_ore set oreconv = 9 where idcatalog = 9")});
        QTemporaryDir later;
        test::writeTablesFolder(TablesKind::Paradox1250, scratch->sqliteFile(), later.path());
        changed =
            test::filesUnder(later.path()).at(QDir(later.path()).filePath(QStringLiteral("CATALOG_ORE.DB")));
        ASSERT_NE(changed, original);
    }

    void write(const QByteArray& bytes)
    {
        patch(file, [&](QByteArray& b) { b = bytes; });
    }

    QString hoursOfEntry9(db::TablesFolder& tables)
    {
        QSqlQuery q(tables.connection());
        EXPECT_TRUE(q.exec(QStringLiteral("select oreconv from catalog_ore where legdeclora = 6")));
        return q.next() ? q.value(0).toString() : QStringLiteral("(none)");
    }

    std::unique_ptr<test::ScratchDatabase> scratch;
    QString folder;
    QString file;
    QByteArray original;
    QByteArray changed;
};

TEST_F(TornRead, AFileChangedDuringTheReadIsReadAgainOnce)
{
    db::TablesFolder tables(tables::TableFormat::Paradox, folder, QStringLiteral("torn-once"));
    // The other program writes between the read and the check that follows the load.
    tables.setAfterRead([&](int read) {
        if (read == 1)
            write(changed);
    });
    EXPECT_EQ(hoursOfEntry9(tables), "9");
    EXPECT_EQ(tables.loads(), 1);
}

TEST_F(TornRead, AHeaderCountingRecordsNotYetWrittenIsReadAgainOnce)
{
    // The writer has counted a record in the header and not yet written its block.
    QByteArray halfWritten = changed;
    putLe32(halfWritten, 0x06, le32(halfWritten, 0x06) + 1);
    write(halfWritten);
    db::TablesFolder tables(tables::TableFormat::Paradox, folder, QStringLiteral("torn-header"));
    tables.setAfterRead([&](int read) {
        if (read == 1)
            write(changed);
    });
    EXPECT_EQ(hoursOfEntry9(tables), "9");
}

TEST_F(TornRead, ChangingAgainAndAgainIsReportedAndTheLastGoodCopyStays)
{
    db::TablesFolder tables(tables::TableFormat::Paradox, folder, QStringLiteral("torn-always"));
    EXPECT_EQ(hoursOfEntry9(tables), "8");
    // Each read finds the other program's latest change, which the next undoes.
    write(changed);
    int writes = 0;
    tables.setAfterRead([&](int) { write(++writes % 2 ? original : changed); });
    const std::string message = errorOf([&] { tables.connection(); });
    EXPECT_NE(
        message.find("changed while they were being read, twice in a row: another program is writing them"),
        std::string::npos)
        << message;
    tables.setAfterRead({});
    // Nothing half-read was kept: the database still holds the last whole copy.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("torn-always"), false));
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*), sum(oreconv) from catalog_ore")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 26);
    EXPECT_EQ(tables.loads(), 1);
}

TEST_F(TornRead, UnchangedFilesAreNotCopiedAgain)
{
    db::TablesFolder tables(tables::TableFormat::Paradox, folder, QStringLiteral("unchanged"));
    tables.connection();
    tables.connection();
    EXPECT_EQ(tables.loads(), 1);
    write(changed);
    EXPECT_EQ(hoursOfEntry9(tables), "9");
    EXPECT_EQ(tables.loads(), 2);
}

} // namespace
