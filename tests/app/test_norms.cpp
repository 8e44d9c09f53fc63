// The export's norms from one grouped query equal the per-person norm query's,
// name by name, on generated data, on both engines.

#include "app/export_bridge.h"
#include "tests/app/person_norm_query.h"
#include "data/dataset.h"
#include "data/default_database.h"
#include "tests/support/scratch_database.h"
#include "tools/sample_data.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::ScratchDatabase;

namespace {

class NormLookups : public ::testing::TestWithParam<Engine> {};

TEST_P(NormLookups, GroupedLookupAgreesWithThePerPersonQuery)
{
    PLATAORA_SKIP_UNLESS_POSTGRES_FOR(GetParam() == Engine::PostgreSQL);
    ScratchDatabase scratch(GetParam());
    QSqlDatabase writer = scratch.writer();
    sample::SampleOptions options;
    options.entries = 3000;
    options.seed = 7;
    sample::generate(writer, options);
    // Names the lookup must treat exactly as the per-person query does.
    scratch.exec({QStringLiteral("insert into personal values (900001, 'Dup Nume', 'Prof.')"),
                  QStringLiteral("insert into personal values (900002, 'Dup Nume', 'Lect.')"),
                  QStringLiteral("insert into personal values (900003, null, 'Lect.')"),
                  QStringLiteral("insert into personal values (900004, '', 'Lect.')"),
                  QStringLiteral("insert into personal values (900005, 'Trail ', 'Lect.')"),
                  QStringLiteral("insert into posturi values (900001, 9001, 'Prof.', 'NB', 900001)"),
                  QStringLiteral("insert into posturi values (900002, 9002, 'Lect.', 'NB', 900002)"),
                  QStringLiteral("insert into posturi values (900003, 9003, 'Lect.', 'NB', 900003)"),
                  QStringLiteral("insert into posturi values (900004, 9004, 'Lect.', 'NB', 900004)"),
                  QStringLiteral("insert into posturi values (900005, 9005, 'Lect.', 'NB', 900005)")});
    QStringList entries;
    for (int i = 1; i <= 5; ++i)
        entries.append(QStringLiteral("insert into catalog_ore (idcatalog, legpost, legdeclora, "
                                      "comasat, oreconv) values (%1, %2, %2, 'N', %3)")
                           .arg(900000 + i)
                           .arg(900000 + i)
                           .arg(i * 1.5));
    scratch.exec(entries);

    data::DefaultDatabase database(QDir(scratch.workingDirectory()),
                                   [&] { return scratch.connectionSetting(); });
    data::Dataset perPersonQuery(QStringLiteral("qNorma"));
    data::Dataset groupedQuery(QStringLiteral("qNorma"));
    for (data::Dataset* q : {&perPersonQuery, &groupedQuery})
        q->setConnectionProvider([&] { return database.connection(); });
    test::PersonNormQuery perPerson(perPersonQuery);
    app::GroupedNormLookup grouped(groupedQuery);

    std::vector<std::string> names = {"", "Trail", "Trail ", "dup nume", "Nobody At All", "x' or '1'='1"};
    QSqlQuery all(writer);
    ASSERT_TRUE(all.exec(QStringLiteral("select distinct nume from personal where nume is not null")));
    while (all.next())
        names.push_back(all.value(0).toString().toStdString());
    ASSERT_GT(names.size(), 50u);

    int nonZero = 0;
    for (const std::string& name : names) {
        const double expected = perPerson.normFor(name);
        EXPECT_DOUBLE_EQ(grouped.normFor(name), expected) << "'" << name << "'";
        nonZero += expected != 0;
    }
    EXPECT_GT(nonZero, 20); // the comparison covers real norms, not only zeros
    EXPECT_DOUBLE_EQ(grouped.normFor("Dup Nume"), 1.5 + 3.0);
    EXPECT_DOUBLE_EQ(grouped.normFor(""), 6.0);
}

INSTANTIATE_TEST_SUITE_P(Engines, NormLookups, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return std::string(test::engineName(info.param)); });

} // namespace
