// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's three report queries give non-trivial answers on generated data.
#include "tests/tools/sample_test_support.h"

#include <QSqlQuery>

namespace plataora::sample::test {
namespace {

// Lists the entries nobody is assigned to: legdeclora is 0 for them, and the join adds the
// position each belongs to. An entry whose comasat is null drops out along with those marked 'C',
// since a comparison with null is not true in SQL.
const QString unallocatedSql = QStringLiteral(
    "select po.numarpost, po.denpost, co.an, co.sectia, co.semestrul, co.materia, co.curs, co.seminar, "
    "co.laborator, co.proiect, co.oreconv, co.formatia "
    "from catalog_ore co, posturi po where co.legpost=po.legpost and co.legdeclora=0 and comasat<>'C'");

// Adds up oreconv per department, position and person, over assigned entries on positions with
// acoperire 'PO'. The test reads the name by its place, column 3 counted from 0, so the order of
// the selected columns matters.
const QString summarySql = QStringLiteral(
    "select co.catedra as departament, po.numarpost, po.denpost, pe.nume, pe.functdid, sum(co.oreconv) as "
    "oreconv "
    "from catalog_ore co, posturi po, personal pe "
    "where co.legdeclora = pe.legom and co.legpost = po.legpost and co.comasat<>'C' and po.acoperire='PO' "
    "and co.legdeclora<>0 "
    "group by co.catedra, po.numarpost, po.denpost, pe.nume, pe.functdid order by pe.nume, po.numarpost");

// %1 picks the person; %2 is the catch-all filter, left out to show that it matters.
const QString normTemplate =
    QStringLiteral("select sum(co.oreconv) as norma from catalog_ore co, posturi po, personal pe "
                   "where co.legpost = po.legpost and co.legdeclora = pe.legom and pe.legom = po.legtit "
                   "and co.comasat<>'C' %2 and po.acoperire='NB' and %1");
// The norm looked up by name, with the catch-all position left out. As a sum without "group by" it
// gives one row even when nothing matches, with null in it, and it adds up the hours of everyone
// who bears the name.
const QString normSql =
    normTemplate.arg(QStringLiteral("pe.nume = :nume"), QStringLiteral("and co.legpost<>99999"));

// The same norm for one person, found by staff number, so namesakes are kept apart. With
// catchAllFilter false the condition on position 99999 is gone and its hours count as well.
double normOfPerson(QSqlDatabase& db, const QVariant& legom, bool catchAllFilter = true)
{
    const auto result =
        rows(db,
             normTemplate.arg(QStringLiteral("pe.legom = :legom"),
                              catchAllFilter ? QStringLiteral("and co.legpost<>99999") : QString()),
             {{QStringLiteral("legom"), legom}});
    // The row is there even for a person without a norm; its null then reads as 0.
    return result.at(0).at(0).toDouble();
}

// One size of generated data. The name serves both as the scratch database's tag and as the trace
// in a failure message.
struct Size {
    const char* name;
    bool demo;
    // The number of entries generate() has to report, for the demo data too; the bounds are taken
    // as shares of it.
    std::int64_t entries;
    // Bounds on the summary's rows, as a share of the entries.
    double minSummaryShare;
    // In rows, the demo's 400 entries allow 40 to 240 summary rows, and the 10000 entries allow
    // 700 to 1500.
    double maxSummaryShare;
};

// A demo person has a handful of entries, so most of them are summary rows of their own;
// at benchmark sizes a summary row gathers about ten.
const Size sizes[] = {
    {"demo", true, 400, 0.1, 0.6},
    {"10k", false, 10000, 0.07, 0.15},
};

class Reports : public PerEngine { };

TEST_P(Reports, QueriesGiveNonTrivialAnswers)
{
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        QSqlDatabase db = scratch().open(QString::fromUtf8(size.name));
        SampleOptions options;
        options.demo = size.demo;
        options.entries = size.entries;
        options.seed = 11;
        const SampleCounts counts = generate(db, options);
        // The limits that follow are shares of this count, so the test stops if it is off.
        ASSERT_EQ(counts.entries, size.entries);

        // A few unallocated entries, not a flood.
        const auto unallocated = rows(db, unallocatedSql);
        EXPECT_GE(unallocated.size(), 1u);
        // At most 8 percent: 32 entries of 400, or 800 of 10000.
        EXPECT_LE(static_cast<double>(unallocated.size()), 0.08 * static_cast<double>(counts.entries));

        const auto summary = rows(db, summarySql);
        EXPECT_GE(static_cast<double>(summary.size()),
                  size.minSummaryShare * static_cast<double>(counts.entries));
        EXPECT_LE(static_cast<double>(summary.size()),
                  size.maxSummaryShare * static_cast<double>(counts.entries));

        // Ordered by name, as the engine itself compares names...
        QSqlQuery compare(db);
        // SQLite and PostgreSQL may sort names by different rules, so the engine that ordered the
        // rows also judges the order. The casts give the two placeholders a type, as there is no
        // column here to take one from.
        ASSERT_TRUE(compare.prepare(QStringLiteral("select case when cast(:a as varchar(100)) <= "
                                                   "cast(:b as varchar(100)) then 1 else 0 end")));
        // Comparing neighbours is enough, as an order that holds for each pair in turn holds for
        // the whole list. Equal names pass, since one person can have several positions.
        int outOfOrder = 0;
        for (std::size_t i = 1; i < summary.size(); ++i) {
            compare.bindValue(QStringLiteral(":a"), summary[i - 1][3]);
            compare.bindValue(QStringLiteral(":b"), summary[i][3]);
            // next() has to move onto the single row before value(0) can be read.
            ASSERT_TRUE(compare.exec() && compare.next());
            // The comparison is evaluated before the addition, so this adds 1 for a pair in the
            // wrong order and 0 otherwise.
            outOfOrder += compare.value(0).toInt() == 0;
        }
        EXPECT_EQ(outOfOrder, 0);
        // ...while staff numbers do not follow names, so the ordering has work to do.
        const auto byNumber = rows(db, QStringLiteral("select nume from personal order by legom"));
        const auto byName = rows(db, QStringLiteral("select nume from personal order by nume, legom"));
        EXPECT_NE(byNumber, byName);
    }
}

// Picks people who have hours but hold no 'NB' position, so the join in the norm query finds
// nothing for them. The name must be unique, because the query goes by name and a namesake's norm
// would be returned instead.
TEST_P(Reports, NormOfSomeoneWithoutBaseNormIsEmpty)
{
    QSqlDatabase db = scratch().open(QStringLiteral("demo"));
    SampleOptions options;
    options.demo = true;
    generate(db, options);
    // Someone who teaches, holds no base-norm position and shares the name with nobody.
    const auto persons = rows(
        db,
        QStringLiteral(
            "select pe.nume from personal pe where not exists "
            "(select 1 from posturi po where po.legtit = pe.legom and po.acoperire = 'NB') "
            "and exists (select 1 from catalog_ore co where co.legdeclora = pe.legom and co.oreconv > 0) "
            "and (select count(*) from personal p2 where p2.nume = pe.nume) = 1"));
    // Without this the loop would pass on data that has no such person.
    ASSERT_FALSE(persons.empty());
    for (const QVariantList& person : persons) {
        SCOPED_TRACE(person[0].toString().toStdString());
        const auto norm = rows(db, normSql, {{QStringLiteral("nume"), person[0]}});
        ASSERT_EQ(norm.size(), 1u);
        // The usual answer is null, the sum over no rows; a plain 0 is accepted as well.
        EXPECT_TRUE(norm[0][0].isNull() || norm[0][0].toDouble() == 0.0);
    }
}

TEST_P(Reports, NamesakesGetOneSummedNorm)
{
    QSqlDatabase db = scratch().open(QStringLiteral("demo"));
    SampleOptions options;
    options.demo = true;
    options.seed = 5;
    generate(db, options);
    // Only holders of an 'NB' position are counted here. The query below counts all people of that
    // name, so a third namesake without such a position would fail its check for two.
    const auto namesakes =
        rows(db,
             QStringLiteral("select nume from personal pe where exists "
                            "(select 1 from posturi po where po.legtit = pe.legom and po.acoperire = 'NB') "
                            "group by nume having count(*) = 2"));
    ASSERT_FALSE(namesakes.empty());
    for (const QVariantList& name : namesakes) {
        SCOPED_TRACE(name[0].toString().toStdString());
        const auto people = rows(db, QStringLiteral("select legom from personal where nume = :nume"),
                                 {{QStringLiteral("nume"), name[0]}});
        ASSERT_EQ(people.size(), 2u);
        const double first = normOfPerson(db, people[0][0]);
        const double second = normOfPerson(db, people[1][0]);
        const auto byName = rows(db, normSql, {{QStringLiteral("nume"), name[0]}});
        ASSERT_EQ(byName.size(), 1u);
        // Both parts must be above zero; otherwise the sum could equal one person's norm alone.
        EXPECT_GT(first, 0.0);
        EXPECT_GT(second, 0.0);
        // The hours are added in a different order in the two ways, so the sums are compared
        // within half a hundredth and not for equality.
        EXPECT_NEAR(byName[0][0].toDouble(), first + second, 0.005);
    }
}

// The holder of position 99999 must have hours on it that meet the norm's other conditions:
// dropping the filter then raises the norm, which proves that the filter does something.
TEST_P(Reports, CatchAllHoursStayOutOfTheNorm)
{
    QSqlDatabase db = scratch().open(QStringLiteral("demo"));
    SampleOptions options;
    options.demo = true;
    generate(db, options);
    const auto holder = rows(db, QStringLiteral("select legtit from posturi where legpost = 99999"));
    ASSERT_EQ(holder.size(), 1u);
    EXPECT_GT(normOfPerson(db, holder[0][0], false), normOfPerson(db, holder[0][0], true));
}

INSTANTIATE_TEST_SUITE_P(Engines, Reports, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

} // namespace
} // namespace plataora::sample::test
