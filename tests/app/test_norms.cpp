// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The export's norms from one grouped query equal the per-person norm query's,
// name by name, on generated data, on both engines, whatever equality the
// database gives the name column.

#include "app/export_bridge.h"
#include "data/dataset.h"
#include "db/database.h"
#include "export/export_run.h"
#include "tests/app/person_norm_query.h"
#include "tests/support/plain_session.h"
#include "tests/support/scratch_database.h"
#include "tools/sample_data.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::ScratchDatabase;

namespace {

/// How the name column compares, and the norms that makes of four spellings.
struct NormCase {
    const char* name;
    Engine engine;
    bool indexes;
    /// Statements that give `personal.nume` its equality, after the data is written.
    QStringList collation;
    double mixedCase, upperCase, withComma, withoutComma;
};

void PrintTo(const NormCase& c, std::ostream* os) { *os << c.name; }

// SQLite cannot change a column's collation in place: the table is written again.
QStringList sqliteNoCase(bool indexes)
{
    QStringList statements = {
        QStringLiteral("create table personal_ci (legom integer primary key, "
                       "nume varchar(100) collate nocase, functdid varchar(30))"),
        QStringLiteral("insert into personal_ci select legom, nume, functdid from personal"),
        QStringLiteral("drop table personal"),
        QStringLiteral("alter table personal_ci rename to personal"),
    };
    if (indexes)
        statements.append(QStringLiteral("create index personal_nume_idx on personal (nume)"));
    return statements;
}

const NormCase kCases[] = {
    // Byte-for-byte equality: every spelling is a name of its own.
    {"SQLite", Engine::SQLite, true, {}, 5, 7, 2.25, 1.25},
    {"SQLiteNoIndexes", Engine::SQLite, false, {}, 5, 7, 2.25, 1.25},
    // NOCASE folds ASCII letters only.
    {"SQLiteNoCase", Engine::SQLite, true, sqliteNoCase(true), 12, 12, 2.25, 1.25},
    {"SQLiteNoCaseNoIndexes", Engine::SQLite, false, sqliteNoCase(false), 12, 12, 2.25, 1.25},
    {"PostgreSQL", Engine::PostgreSQL, true, {}, 5, 7, 2.25, 1.25},
    {"PostgreSQLNoIndexes", Engine::PostgreSQL, false, {}, 5, 7, 2.25, 1.25},
    // citext folds case, accents stay.
    {"PostgreSQLCitext",
     Engine::PostgreSQL,
     true,
     {QStringLiteral("create extension if not exists citext"),
      QStringLiteral("alter table personal alter column nume type citext")},
     12,
     12,
     2.25,
     1.25},
    // A nondeterministic ICU collation at primary strength folds case and accents.
    {"PostgreSQLIcuNondeterministic",
     Engine::PostgreSQL,
     true,
     {QStringLiteral("create collation names_ci_ai (provider = icu, locale = 'und-u-ks-level1', "
                     "deterministic = false)"),
      QStringLiteral("alter table personal alter column nume type varchar(100) collate names_ci_ai")},
     12,
     12,
     3.5,
     3.5},
};

class NormLookups : public ::testing::TestWithParam<NormCase> { };

TEST_P(NormLookups, GroupedLookupAgreesWithThePerPersonQueryForEveryName)
{
    const NormCase& c = GetParam();
    PLATAORA_SKIP_UNLESS_POSTGRES_FOR(c.engine == Engine::PostgreSQL);
    ScratchDatabase scratch(c.engine);
    QSqlDatabase writer = scratch.writer();
    sample::SampleOptions options;
    options.entries = 3000;
    options.seed = 7;
    options.indexes = c.indexes;
    sample::generate(writer, options);
    // legom, name, norm hours on one base-norm position each (900010 has two).
    struct Person {
        int legom;
        const char* name;
        double hours;
    };
    const Person people[] = {
        {900001, "Dup Nume", 1.5},     {900002, "Dup Nume", 3.0},
        {900003, nullptr, 4.5},        {900004, "", 6.0},
        {900005, "Trail ", 7.5},       {900006, "Vornicu Ion", 5},
        {900007, "VORNICU Ion", 7},    {900008, "Șchiopu Ana", 2.25},
        {900009, "Schiopu Ana", 1.25}, {900010, "Ordine Sumă", 0.1},
    };
    QStringList statements;
    int entry = 900000;
    for (const Person& p : people) {
        statements.append(QStringLiteral("insert into personal values (%1, %2, 'Lect.')")
                              .arg(p.legom)
                              .arg(p.name ? QStringLiteral("'%1'").arg(QString::fromUtf8(p.name))
                                          : QStringLiteral("null")));
        statements.append(QStringLiteral("insert into posturi values (%1, %2, 'Lect.', 'NB', %1)")
                              .arg(p.legom)
                              .arg(p.legom - 891000));
        statements.append(QStringLiteral("insert into catalog_ore (idcatalog, legpost, legdeclora, comasat, "
                                         "oreconv) values (%1, %2, %2, 'N', %3)")
                              .arg(++entry)
                              .arg(p.legom)
                              .arg(p.hours));
    }
    // Summed row by row this is (0.1 + 0.7) + 0.3 = 1.0999999999999999; summed
    // position by position, (0.1 + 0.3) + 0.7 = 1.1. The last bits may differ,
    // the two decimals on the sheet may not.
    statements.append(QStringLiteral("insert into posturi values (900011, 9011, 'Lect.', 'NB', 900010)"));
    statements.append(
        QStringLiteral("insert into catalog_ore (idcatalog, legpost, legdeclora, comasat, oreconv) "
                       "values (%1, 900011, 900010, 'N', 0.7)")
            .arg(++entry));
    statements.append(
        QStringLiteral("insert into catalog_ore (idcatalog, legpost, legdeclora, comasat, oreconv) "
                       "values (%1, 900010, 900010, 'N', 0.3)")
            .arg(++entry));
    scratch.exec(statements);
    scratch.exec(c.collation);

    test::PlainSession database(QDir(scratch.workingDirectory()), scratch.connectionSetting());
    const auto openAndWait = [&database](data::Dataset& query) { database.open(query); };
    data::Dataset perPersonQuery(QStringLiteral("qNorma"));
    data::Dataset groupedQuery(QStringLiteral("qNorma"));
    test::PersonNormQuery perPerson(perPersonQuery, openAndWait);
    app::GroupedNormLookup grouped(groupedQuery, openAndWait);

    // The export looks up the names as the summary delivers them: every
    // spelling in `personal`, byte for byte. A few names of nobody too.
    std::set<std::string> names = {"Trail", "Nobody At All", "x' or '1'='1"};
    QSqlQuery all(writer);
    ASSERT_TRUE(all.exec(QStringLiteral("select nume from personal where nume is not null")));
    while (all.next())
        names.insert(all.value(0).toString().toStdString());
    ASSERT_GT(names.size(), 50u);

    int nonZero = 0;
    for (const std::string& name : names) {
        const double expected = perPerson.normFor(name);
        const double got = grouped.normFor(name);
        EXPECT_NEAR(got, expected, 1e-9 * std::abs(expected)) << "'" << name << "'";
        EXPECT_EQ(formatHours(got), formatHours(expected)) << "'" << name << "'";
        nonZero += expected != 0;
    }
    EXPECT_GT(nonZero, 20); // the comparison covers real norms, not only zeros

    EXPECT_DOUBLE_EQ(grouped.normFor("Dup Nume"), 1.5 + 3.0);
    EXPECT_DOUBLE_EQ(grouped.normFor(""), 6.0);
    EXPECT_DOUBLE_EQ(grouped.normFor("Trail"), 0.0);
    EXPECT_DOUBLE_EQ(grouped.normFor("Vornicu Ion"), c.mixedCase);
    EXPECT_DOUBLE_EQ(grouped.normFor("VORNICU Ion"), c.upperCase);
    EXPECT_DOUBLE_EQ(grouped.normFor("Șchiopu Ana"), c.withComma);
    EXPECT_DOUBLE_EQ(grouped.normFor("Schiopu Ana"), c.withoutComma);
    EXPECT_EQ(formatHours(grouped.normFor("Ordine Sumă")), "1.10");
}

INSTANTIATE_TEST_SUITE_P(Collations, NormLookups, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
