// Bad input and faults, end to end on SQLite: each case damages a database,
// the settings file or a folder, then refreshes and exports by clicking the
// window's buttons. The user must see a clear message (or a good workbook),
// the window must work again once the damage is mended, and nothing in the
// working folder may change: the database is only read.

#include "tests/robustness/window_under_test.h"

#include <QDirIterator>
#include <QSqlQuery>
#include <QTableView>

#include <functional>
#include <map>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::WindowUnderTest;

namespace {

using Step = std::function<void(WindowUnderTest&)>;

struct BadInput {
    const char* name;
    Step damage;
    /// Key words of the error box after the refresh; null where the refresh works.
    const char* refreshSays;
    /// Key words of the report after the export; null where a workbook is handed over.
    const char* exportSays;
    /// Where a workbook is handed over: its file name and lines it must show.
    const char* fileName = "FIESC.xlsx";
    std::vector<std::string> workbookShows = {};
    /// Mends the damage; null: the good settings file is written again.
    Step repair = nullptr;
};

void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

void settings(WindowUnderTest& w, const QByteArray& contents) { w.scratch->writeSettings(contents); }

/// Names another database file, and starts afresh as the program does, which
/// reads the setting when it first opens the database.
void pointAt(WindowUnderTest& w, const QString& file)
{
    settings(w, "[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=" + file.toUtf8() + "\r\n");
    w.form->database().reset();
}

void writeFile(WindowUnderTest& w, const QString& name, const QByteArray& contents)
{
    QFile file(QDir(w.scratch->workingDirectory()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

Step sql(QStringList statements)
{
    return [statements](WindowUnderTest& w) { w.scratch->exec(statements); };
}

QByteArray pseudoRandomBytes(int size)
{
    QByteArray out;
    std::uint32_t state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        out.append(static_cast<char>(state >> 24));
    }
    return out;
}

QByteArray hugeSettings()
{
    QByteArray out;
    const QByteArray line = "; a comment line that people leave in settings files, many times over\r\n";
    while (out.size() < 8 * 1024 * 1024)
        out += line;
    return out + "[ANTET]\r\nAcronim=MARE\r\n";
}

/// Every file of the working folder with its bytes.
std::map<QString, QByteArray> folderContents(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).isSymLink())
            continue;
        out[path] = test::contentsOf(path);
    }
    return out;
}

class TemporaryFolderSetting {
public:
    static void pointAt(const QByteArray& folder)
    {
        saved() = qgetenv("TMPDIR");
        hadOne() = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", folder);
    }
    static void restore()
    {
        if (hadOne())
            qputenv("TMPDIR", saved());
        else
            qunsetenv("TMPDIR");
    }

private:
    static QByteArray& saved()
    {
        static QByteArray value;
        return value;
    }
    static bool& hadOne()
    {
        static bool value = false;
        return value;
    }
};

/// The reference data again, in place of damaged rows.
void refill(WindowUnderTest& w)
{
    w.scratch->exec({"drop table catalog_ore", "drop table posturi", "drop table personal"});
    test::insertReferenceFixture(*w.scratch);
}

const QString kLongName = QStringLiteral("'Popescu ' || hex(zeroblob(50000))");

const BadInput kCases[] = {
    // The database file.
    {"DatabaseFileMissing", [](WindowUnderTest& w) { pointAt(w, "missing.db"); },
     "missing.db: the file does not exist", "missing.db: the file does not exist"},
    {"DatabaseFileEmpty",
     [](WindowUnderTest& w) { writeFile(w, "empty.db", {}); pointAt(w, "empty.db"); },
     "empty.db: the file is empty", "empty.db: the file is empty"},
    {"DatabaseFileNotADatabase",
     [](WindowUnderTest& w) { writeFile(w, "notes.db", QByteArray("not a database\n").repeated(200)); pointAt(w, "notes.db"); },
     "notes.db: file is not a database", "notes.db: file is not a database"},
    {"DatabaseFileIsAFolder",
     [](WindowUnderTest& w) { QDir(w.scratch->workingDirectory()).mkdir("folder.db"); pointAt(w, "folder.db"); },
     "folder.db: it is not a file", "folder.db: it is not a file"},
    {"DatabaseLockedByAWriter",
     [](WindowUnderTest& w) {
         // A short wait: the ten seconds the program waits are the same code path.
         w.form->database().setSqliteBusyTimeout(200);
         w.form->database().reset();
         w.scratch->exec({"begin exclusive"});
     },
     "Ravelis.db: database is locked", "Ravelis.db: database is locked", nullptr, {},
     [](WindowUnderTest& w) { w.scratch->exec({"commit"}); }},
    // The schema.
    {"TableMissing", sql({"alter table posturi rename to posturi_old"}), "no such table: posturi",
     "no such table: posturi", nullptr, {}, sql({"alter table posturi_old rename to posturi"})},
    {"ColumnMissing", sql({"alter table posturi rename column acoperire to acoperire_old"}),
     "no such column: po.acoperire",
     // The first report refreshed; the second is left closed by its failure.
     "Query2: Cannot perform this operation on a closed dataset", nullptr, {},
     sql({"alter table posturi rename column acoperire_old to acoperire"})},
    // The data.
    {"NullInEveryColumnRead",
     sql({"insert into personal values (7, null, null)",
          "insert into posturi values (30, null, null, 'PO', null)",
          "insert into posturi values (31, null, null, 'NB', 7)",
          "insert into catalog_ore values (30, 30, 7, 'N', null, null, null, null, null, null, null, null, null, null, null)",
          "insert into catalog_ore values (31, 31, 7, 'N', null, null, null, null, null, null, null, null, null, null, null)",
          "insert into catalog_ore values (32, 30, 0, 'N', null, null, null, null, null, null, null, null, null, null, null)",
          "insert into catalog_ore (idcatalog) values (33)", "insert into posturi (legpost) values (40)",
          "insert into personal (legom) values (8)"}),
     nullptr, nullptr, "FIESC.xlsx",
     // The person without a name sorts first: an empty row and its totals row.
     {"C3: text \"Total\"", "G3: formula \"=SUM(G2:G2)\" = 0", "D14: text \"ȘTEFĂNESCU Dan Ioan\""}, refill},
    {"TextWhereHoursAreExpected",
     sql({"update catalog_ore set oreconv = 'multe' where idcatalog = 1",
          "update catalog_ore set curs = 'doua' where idcatalog = 20"}),
     nullptr, nullptr, "FIESC.xlsx",
     // The engine sums a text as 0: 4 + 3 for Popescu instead of 6.5 + 3.
     {"G9: formula \"=SUM(G7:G8)\" = 7"}, refill},
    {"NegativeHours", sql({"update catalog_ore set oreconv = -4 where idcatalog = 2"}), nullptr, nullptr,
     "FIESC.xlsx", {"G9: formula \"=SUM(G7:G8)\" = 1.5"}, refill},
    {"HugeHours", sql({"update catalog_ore set oreconv = 1e300 where idcatalog = 3"}), nullptr, nullptr,
     "FIESC.xlsx", {"G9: formula \"=SUM(G7:G8)\" = 1e+300"}, refill},
    {"HoursWhoseSumOverflows", sql({"update catalog_ore set oreconv = 1.5e308 where idcatalog in (1, 2)"}),
     nullptr, "An hours value is too large to be exported", "FIESC.xlsx", {}, refill},
    {"NameOfAHundredThousandCharacters",
     sql({"update personal set nume = " + kLongName + " where legom = 1"}), nullptr,
     "cannot hold a text of 100008 characters from the database: a cell holds at most 32767", "FIESC.xlsx", {}, refill},
    {"NameWithControlCharacters",
     sql({"update personal set nume = 'Ctrl' || char(7) || char(27) || ' An' || char(9) || 'a' || char(10) || 'x' where legom = 2"}),
     nullptr, nullptr, "FIESC.xlsx", // The file carries control characters as _xHHHH_, which Excel reads back
     // as the characters and this reader leaves as they are.
     {"D2: text \"CTRL_x0007__x001B_ An\\ta\\nx\" halign=left"}, refill},
    // The settings file.
    {"SettingsBinary", [](WindowUnderTest& w) { settings(w, pseudoRandomBytes(4096)); }, nullptr, nullptr,
     "Negasit.xlsx", {"sheet \"Negasit\""}},
    {"SettingsHuge", [](WindowUnderTest& w) { settings(w, hugeSettings()); }, nullptr, nullptr, "MARE.xlsx",
     {"sheet \"MARE\""}},
    {"SettingsWithoutSections",
     [](WindowUnderTest& w) { settings(w, "Acronim=FIESC\r\nConexiune=missing.db\r\n"); }, nullptr, nullptr,
     "Negasit.xlsx", {"sheet \"Negasit\""}},
    // Unreadable whoever runs the tests (root reads past permissions): a read
    // that fails, and a folder in the file's place. Windows reads defaults then.
    {"SettingsUnreadable",
     [](WindowUnderTest& w) {
         const QString path = QDir(w.scratch->workingDirectory()).filePath("Ravelis.ini");
         QFile::remove(path);
         ASSERT_TRUE(QFile::link("/proc/self/mem", path));
     },
     nullptr, nullptr, "Negasit.xlsx", {"sheet \"Negasit\""},
     [](WindowUnderTest& w) {
         QFile::remove(QDir(w.scratch->workingDirectory()).filePath("Ravelis.ini"));
         w.writeGoodSettings();
     }},
    {"SettingsIsAFolder",
     [](WindowUnderTest& w) {
         QDir dir(w.scratch->workingDirectory());
         dir.remove("Ravelis.ini");
         dir.mkdir("RAVELIS.INI");
     },
     nullptr, nullptr, "Negasit.xlsx", {"sheet \"Negasit\""},
     [](WindowUnderTest& w) {
         QDir(w.scratch->workingDirectory()).rmdir("RAVELIS.INI");
         w.writeGoodSettings();
     }},
    {"AcronymTooLong", [](WindowUnderTest& w) { settings(w, "[ANTET]\r\nAcronim=" + QByteArray(40, 'F') + "\r\n"); },
     nullptr, "The acronym in Ravelis.ini ([ANTET] Acronim) cannot be the sheet's name"},
    {"AcronymWithForbiddenCharacters", [](WindowUnderTest& w) { settings(w, "[ANTET]\r\nAcronim=FI/ES*C\r\n"); },
     nullptr, "The acronym in Ravelis.ini ([ANTET] Acronim) cannot be the sheet's name"},
    {"AcronymWithAControlCharacter", [](WindowUnderTest& w) { settings(w, "[ANTET]\r\nAcronim=FI\x01" "ESC\r\n"); },
     nullptr, "The acronym in Ravelis.ini ([ANTET] Acronim) cannot be the sheet's name"},
    // The hand-over's folder.
    {"TemporaryFolderNotWritable",
     [](WindowUnderTest& w) {
         // Under a file: no one, root included, can make a folder there.
         writeFile(w, "plain-file", "x");
         TemporaryFolderSetting::pointAt(QDir(w.scratch->workingDirectory()).filePath("plain-file/tmp").toUtf8());
     },
     nullptr, "plain-file/tmp\": Not a directory", nullptr, {},
     [](WindowUnderTest&) { TemporaryFolderSetting::restore(); }},
};

class BadInputMatrix : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputMatrix, ClearMessageUsableWindowNothingChanged)
{
    const BadInput& c = GetParam();
    WindowUnderTest w(Engine::SQLite);
    w.expectWorking("before the damage");
    w.forgetWorkbooks();
    w.boxes.shown.clear();

    c.damage(w);
    const auto before = folderContents(w.scratch->workingDirectory());

    w.refresh();
    if (c.refreshSays) {
        ASSERT_EQ(w.boxes.shown.size(), 1) << w.boxes.shown.join('\n').toStdString();
        EXPECT_TRUE(w.boxes.shown[0].startsWith("error: ")) << w.boxes.shown[0].toStdString();
        EXPECT_TRUE(w.boxes.shown[0].contains(QString::fromUtf8(c.refreshSays)))
            << w.boxes.shown[0].toStdString();
    } else {
        EXPECT_TRUE(w.boxes.shown.isEmpty()) << w.boxes.shown.join('\n').toStdString();
        EXPECT_GT(w.form->Query2->recordCount(), 0);
    }
    const qsizetype afterRefresh = w.boxes.shown.size();

    w.exportSummary();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (c.exportSays) {
        ASSERT_EQ(w.boxes.shown.size(), afterRefresh + 1) << w.boxes.shown.join('\n').toStdString();
        const QString report = w.boxes.shown.back();
        EXPECT_TRUE(report.startsWith("plain: ")) << report.toStdString();
        // The first line says what is wrong; type, file and line follow.
        EXPECT_TRUE(report.section('\n', 0, 0).contains(QString::fromUtf8(c.exportSays))) << report.toStdString();
        EXPECT_TRUE(report.contains("\nType: ")) << report.toStdString();
        EXPECT_TRUE(w.opened.empty());
    } else {
        EXPECT_EQ(w.boxes.shown.size(), afterRefresh) << w.boxes.shown.join('\n').toStdString();
        ASSERT_EQ(w.opened.size(), 1u);
        EXPECT_EQ(w.opened[0].filename().string(), c.fileName);
        const std::string workbook = test::readBack(w.opened[0]);
        // Each line as it begins; the formatting that follows it is checked elsewhere.
        for (const std::string& line : c.workbookShows)
            EXPECT_NE(("\n" + workbook).find("\n" + line), std::string::npos) << line << "\nin\n" << workbook.substr(0, 6000);
    }

    // Nothing in the working folder changed: the database is only read.
    EXPECT_TRUE(before == folderContents(w.scratch->workingDirectory()));

    if (c.repair)
        c.repair(w);
    else
        w.writeGoodSettings();
    w.forgetWorkbooks();
    w.expectWorking("after the damage is mended");
}

INSTANTIATE_TEST_SUITE_P(SQLite, BadInputMatrix, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
