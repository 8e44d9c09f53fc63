// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's messages in the user's language: each bad input's box in
// Romanian, with its arguments in place, and the same in English under any
// language the program does not speak; the failed export's report keeps its
// designed labels in both.

#include "tests/app/speaking.h"
#include "tests/robustness/window_under_test.h"
#include "tests/support/tables_folder.h"

#include "app/language.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>

namespace plataora::test {
namespace {

using app::Language;

void pointAt(WindowUnderTest& w, const QByteArray& setting)
{
    w.scratch->writeSettings("[ANTET]\r\nAcronim=FIESC\r\n[BAZA]\r\nConexiune=" + setting + "\r\n");
    w.form->database().resetAndWait();
}

struct Spoken {
    const char* name;
    std::function<void(WindowUnderTest&)> arrange;
    /// The boxes of a refresh then an export; %1 is the working folder.
    QStringList romanian;
    QStringList english;
};

void PrintTo(const Spoken& c, std::ostream* out) { *out << c.name; }

/// The export after a refresh that failed: the closed summary, whose words and
/// report labels are the same in every language.
const QString kClosedSummary = QStringLiteral(
    "plain: Query2: Cannot perform this operation on a closed dataset\nType: DatabaseError\nFile: "
    "data/dataset.cpp\nLine: N");

/// A failure report's line number, which moves with the code, as N.
QStringList withoutLineNumbers(QStringList boxes)
{
    for (QString& box : boxes)
        box.replace(QRegularExpression(QStringLiteral("\nLine: \\d+$")), QStringLiteral("\nLine: N"));
    return boxes;
}

const Spoken kSpoken[] = {
    {"RefusedAddress",
     [](WindowUnderTest& w) { pointAt(w, "postgresql://a:5432,b:5433/ravelis"); },
     {"error: Setarea bazei de date din Ravelis.ini ([BAZA] Conexiune) nu este acceptată: o listă de gazde "
      "sau de porturi nu este acceptată: indicați un singur server.",
      kClosedSummary},
     {"error: The database setting in Ravelis.ini ([BAZA] Conexiune) is not accepted: a list of hosts or ports "
      "is not accepted: name one server.",
      kClosedSummary}},
    {"DamagedTable",
     [](WindowUnderTest& w) {
         const QString folder = QDir(w.scratch->workingDirectory()).filePath("Tabele");
         writeTablesFolder(TablesKind::Paradox1250, w.scratch->sqliteFile(), folder);
         QFile table(QDir(folder).filePath("CATALOG_ORE.DB"));
         ASSERT_TRUE(table.resize(3000));
         pointAt(w, tablesSettingPrefix(TablesKind::Paradox1250).toUtf8() + ":Tabele");
     },
     {"error: Nu se poate citi tabelul Paradox %1/Tabele/CATALOG_ORE.DB: fișierul este trunchiat: antetul "
      "numără 1 blocuri de date, mai multe decât conține fișierul.",
      kClosedSummary},
     {"error: Cannot read the Paradox table %1/Tabele/CATALOG_ORE.DB: the file is cut short: the header counts 1 "
      "data blocks, more than the file holds.",
      kClosedSummary}},
    {"NulInAName",
     [](WindowUnderTest& w) {
         w.scratch->exec({"update personal set nume = 'Popescu' || char(0) || 'Ion X' where legom = 1"});
     },
     {"plain: Celula D7 nu poate primi textul „POPESCU\\0ION X” din baza de date: o celulă nu poate conține "
      "caractere NUL.\nType: Error\nFile: export/export_state.cpp\nLine: N"},
     {"plain: Cell D7 cannot hold the text \"POPESCU\\0ION X\" from the database: a cell holds no NUL "
      "characters.\nType: Error\nFile: export/export_state.cpp\nLine: N"}},
};

class SpokenMessages : public ::testing::TestWithParam<Spoken> { };

TEST_P(SpokenMessages, InRomanianWithTheirArgumentsAndInEnglishOtherwise)
{
    const Spoken& c = GetParam();
    for (const auto& [language, expected] :
         {std::pair{Language::Romanian, c.romanian}, {app::firstSpokenLanguage({"de_DE"}), c.english}}) {
        SCOPED_TRACE(app::languageCode(language).toStdString());
        Speaking speaking(language);
        WindowUnderTest w(Engine::SQLite);
        c.arrange(w);
        if (::testing::Test::HasFatalFailure())
            return;
        w.refresh();
        w.exportSummary();
        QStringList says;
        for (const QString& text : expected)
            says.append(text.contains("%1") ? text.arg(w.scratch->workingDirectory()) : text);
        const QStringList shown = withoutLineNumbers(w.boxes.shown);
        EXPECT_TRUE(shown == says) << shown.join("\n----\n").toStdString() << "\n==== expected\n"
                                   << says.join("\n----\n").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(SQLite, SpokenMessages, ::testing::ValuesIn(kSpoken),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace plataora::test
