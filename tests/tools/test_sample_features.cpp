// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The demo database shows every shape of data the reports have to cope with.
#include "tests/tools/sample_test_support.h"

#include <cmath>
#include <functional>

namespace plataora::sample::test {
namespace {

using Predicate = std::function<bool(const QVariantList&)>;

// Checks generated demo databases against a table of features, each a query, a test on its rows
// and bounds for how many may pass. For each seed one database is generated and then only read, so
// the features do not affect one another and their order is free. The predicate any accepts
// whatever row it gets, for features whose SQL already does all the choosing.
bool any(const QVariantList&) { return true; }

// Looks only at the first column. Case is ignored, so a name beginning with Ș counts for ș as
// well. A null reads as empty text and does not match.
bool hasText(const QVariantList& row, const char* text)
{
    return row[0].toString().contains(QString::fromUtf8(text), Qt::CaseInsensitive);
}

// The bounds apply to the rows that pass matches, not to all that the query returns. With 1 and no
// upper bound the feature has to occur; with 0 and 0 the query or predicate picks out offenders,
// and one is enough to fail.
struct Feature {
    const char* what;
    const char* sql;
    Predicate matches;
    int atLeast;
    int atMost = -1; // -1: no upper bound
};

const Feature features[] = {
    {"a few tens of persons", "select legom from personal", any, 30, 60},
    {"a few hundred entries", "select idcatalog from catalog_ore", any, 200, 900},
    {"names are mostly capitalised, surname first", "select nume from personal",
     [](const QVariantList& r) {
         // The word count is tested first, so a name of one word is turned down before words[1] is
         // reached.
         const QStringList words = r[0].toString().split(u' ');
         return words.size() >= 2 && words[0][0].isUpper() && words[1][0].isUpper();
     },
     30},
    {"some names are all lower case", "select nume from personal",
     [](const QVariantList& r) { return r[0].toString() == r[0].toString().toLower(); }, 1},
    {"names with ă", "select nume from personal", [](const QVariantList& r) { return hasText(r, "ă"); }, 1},
    {"names with â", "select nume from personal", [](const QVariantList& r) { return hasText(r, "â"); }, 1},
    {"names with î", "select nume from personal", [](const QVariantList& r) { return hasText(r, "î"); }, 1},
    {"names with ș", "select nume from personal", [](const QVariantList& r) { return hasText(r, "ș"); }, 1},
    {"names with ț", "select nume from personal", [](const QVariantList& r) { return hasText(r, "ț"); }, 1},
    {"names with an apostrophe", "select nume from personal",
     [](const QVariantList& r) { return hasText(r, "'"); }, 2},
    {"two persons with the very same name", "select nume from personal group by nume having count(*) = 2",
     any, 1},
    {"grade Prof.", "select legom from personal where functdid = 'Prof.'", any, 1},
    {"grade Conf.", "select legom from personal where functdid = 'Conf.'", any, 1},
    {"grade Lect.", "select legom from personal where functdid = 'Lect.'", any, 1},
    {"grade Asist.", "select legom from personal where functdid = 'Asist.'", any, 1},
    {"grade Prep.", "select legom from personal where functdid = 'Prep.'", any, 1},
    {"associate staff", "select legom from personal where functdid = 'Cadru asociat'", any, 1},
    {"no grade recorded", "select legom from personal where functdid is null", any, 1},
    {"positions paid by the hour", "select legpost from posturi where acoperire = 'PO'", any, 1},
    {"base-norm positions", "select legpost from posturi where acoperire = 'NB'", any, 1},
    {"the catch-all position", "select legpost from posturi where legpost = 99999 and legtit <> 0", any, 1,
     1},
    {"vacant positions marked 0", "select legpost from posturi where legtit = 0", any, 1},
    {"vacant positions marked NULL", "select legpost from posturi where legtit is null", any, 1},
    {"holders are staff",
     "select legpost from posturi po where legtit <> 0 and not exists "
     "(select 1 from personal pe where pe.legom = po.legtit)",
     any, 0, 0},
    {"entries not allocated", "select idcatalog from catalog_ore where legdeclora = 0", any, 1},
    {"merged entries", "select idcatalog from catalog_ore where comasat = 'C'", any, 1},
    {"entries with no merge mark", "select idcatalog from catalog_ore where comasat is null", any, 1},
    {"ordinary entries", "select idcatalog from catalog_ore where comasat = 'N'", any, 100},
    {"entries without a group", "select idcatalog from catalog_ore where formatia is null", any, 1},
    {"entries without conventional hours", "select idcatalog from catalog_ore where oreconv is null", any, 1},
    {"conventional hours never go past the hundredth",
     "select oreconv from catalog_ore where oreconv is not null",
     [](const QVariantList& r) {
         // Picks out the offenders: 12.345 gives 1234.5, half a unit from a whole number. The
         // tolerance is needed because a double seldom holds hundredths exactly; 0.29 * 100 comes
         // out slightly below 29.
         const double cents = r[0].toDouble() * 100;
         return std::abs(cents - std::round(cents)) > 1e-6;
     },
     0, 0},
    {"conventional hours that need both decimals",
     "select oreconv from catalog_ore where oreconv is not null",
     [](const QVariantList& r) { return std::llround(r[0].toDouble() * 100) % 25 != 0; }, 1},
    {"several departments", "select distinct catedra from catalog_ore", any, 3},
    {"entries on the catch-all position", "select idcatalog from catalog_ore where legpost = 99999", any, 1},
    {"entries belong to positions",
     "select idcatalog from catalog_ore co where not exists (select 1 from posturi po where po.legpost = "
     "co.legpost)",
     any, 0, 0},
    {"allocated entries belong to staff",
     "select idcatalog from catalog_ore co where legdeclora <> 0 and not exists "
     "(select 1 from personal pe where pe.legom = co.legdeclora)",
     any, 0, 0},
    {"teaching staff without a base-norm position",
     "select legom from personal pe where not exists "
     "(select 1 from posturi po where po.legtit = pe.legom and po.acoperire = 'NB') "
     "and exists (select 1 from catalog_ore co where co.legdeclora = pe.legom)",
     any, 1},
    {"staff with both a base-norm and an hourly position",
     "select legom from personal pe where "
     "exists (select 1 from posturi po where po.legtit = pe.legom and po.acoperire = 'NB') and "
     "exists (select 1 from posturi po where po.legtit = pe.legom and po.acoperire = 'PO')",
     any, 10},
    {"hourly teaching across departments",
     "select co.legdeclora from catalog_ore co, posturi po where co.legpost = po.legpost and po.acoperire = "
     "'PO' "
     "group by co.legdeclora having count(distinct co.catedra) > 1",
     any, 5},
};

// Adds nothing to PerEngine, but gives these tests a suite name of their own to be instantiated
// under.
class DemoFeatures : public PerEngine { };

TEST_P(DemoFeatures, DemoDatabaseShowsEveryFeature)
{
    // Each feature has to appear under both seeds, so one that a single seed happens to produce is
    // not enough.
    for (std::uint64_t seed : {1u, 2u}) {
        QSqlDatabase db = scratch().open(QStringLiteral("demo%1").arg(seed));
        SampleOptions options;
        options.demo = true;
        options.seed = seed;
        generate(db, options);
        for (const Feature& f : features) {
            // The query's text is not in the failure message, so the trace names the feature and
            // the seed to look up.
            SCOPED_TRACE(std::string(f.what) + ", seed " + std::to_string(seed));
            // Rows throws when a query fails. This matters for the features bounded by 0 and 0,
            // where a broken query that returned no rows would otherwise pass.
            const auto found = rows(db, QString::fromUtf8(f.sql));
            const auto count = std::count_if(found.begin(), found.end(), f.matches);
            // EXPECT rather than ASSERT lets the loop go on, so one run reports all the features
            // out of bounds.
            EXPECT_GE(count, f.atLeast);
            // Zero is a real upper bound, meaning that no row may match; only a negative value
            // leaves the count open.
            if (f.atMost >= 0) {
                EXPECT_LE(count, f.atMost);
            }
        }
    }
}

// Runs the suite once per engine, with engineName supplying the ending sqlite or postgres in the
// test's name. Without this the TEST_P above would never run.
INSTANTIATE_TEST_SUITE_P(Engines, DemoFeatures, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

} // namespace
} // namespace plataora::sample::test
