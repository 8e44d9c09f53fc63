// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Same seed, same database, on either engine; indexes only when asked for.
#include "tests/tools/sample_test_support.h"

#include "common/error.h"

namespace plataora::sample::test {
namespace {

// Checks that the generator's output depends on its options and seed alone. Each test opens
// scratch databases, fills them with generate or createSchema, and compares table hashes or index
// lists. demo and sized build the options for the two kinds of content, so that a test can vary
// the seed and leave the rest as it is.
SampleOptions demo(std::uint64_t seed)
{
    SampleOptions options;
    options.demo = true;
    options.seed = seed;
    return options;
}

SampleOptions sized(std::int64_t entries, std::uint64_t seed)
{
    SampleOptions options;
    options.entries = entries;
    options.seed = seed;
    return options;
}

// The two sets of options differ only in their seed, so a difference in content can come from
// nothing else.
struct Repeat {
    const char* name;
    SampleOptions options;
    SampleOptions otherSeed;
};

const Repeat repeats[] = {
    {"demo", demo(7), demo(8)},
    {"5000 entries", sized(5000, 42), sized(5000, 43)},
};

class Content : public PerEngine { };

TEST_P(Content, SeedDecidesTheContent)
{
    int n = 0;
    for (const Repeat& r : repeats) {
        SCOPED_TRACE(r.name);
        // Gives each case its own tags, such as first1 and first2. A tag used again would fail on
        // PostgreSQL, where the schema exists already, and reopen the same file on SQLite.
        ++n;
        QSqlDatabase first = scratch().open(QStringLiteral("first%1").arg(n));
        QSqlDatabase again = scratch().open(QStringLiteral("again%1").arg(n));
        QSqlDatabase other = scratch().open(QStringLiteral("other%1").arg(n));
        generate(first, r.options);
        generate(again, r.options);
        generate(other, r.otherSeed);
        const auto expected = contentHashes(first);
        EXPECT_EQ(contentHashes(again), expected);
        const auto different = contentHashes(other);
        // Every table has to change with the seed; a single one that ignored it fails here under
        // its own name.
        for (const QString& table : expected.keys()) {
            SCOPED_TRACE(table.toStdString());
            EXPECT_NE(different.value(table), expected.value(table));
        }
    }
}

TEST_P(Content, GeneratingAgainReplacesTheTables)
{
    QSqlDatabase db = scratch().open(QStringLiteral("twice"));
    // The first run leaves different content behind, so rows surviving the second would make the
    // hashes differ from the fresh database's.
    generate(db, sized(3000, 4));
    generate(db, demo(4));
    QSqlDatabase fresh = scratch().open(QStringLiteral("fresh"));
    generate(fresh, demo(4));
    EXPECT_EQ(contentHashes(db), contentHashes(fresh));
}

using IndexList = std::vector<std::pair<QString, QString>>;

// Kept sorted by table, then column, because secondaryIndexes returns its pairs sorted and the
// comparison minds the order.
const IndexList reportIndexes{
    {QStringLiteral("catalog_ore"), QStringLiteral("legdeclora")},
    {QStringLiteral("catalog_ore"), QStringLiteral("legpost")},
    {QStringLiteral("personal"), QStringLiteral("nume")},
    {QStringLiteral("posturi"), QStringLiteral("legtit")},
};

TEST_P(Content, IndexesOnlyWhenAskedFor)
{
    struct Case {
        const char* how;
        bool generated;
        bool indexes;
    };
    int n = 0;
    for (const Case c :
         {Case{"generated", true, true}, Case{"generated without indexes", true, false},
          Case{"empty schema", false, true}, Case{"empty schema without indexes", false, false}}) {
        SCOPED_TRACE(c.how);
        QSqlDatabase db = scratch().open(QStringLiteral("idx%1").arg(++n));
        if (c.generated) {
            SampleOptions options = demo(1);
            options.indexes = c.indexes;
            generate(db, options);
        } else {
            // The tables have to exist and be empty: the count query throws for a missing table
            // and gives 0 for an empty one.
            createSchema(db, c.indexes);
            for (const char* table : {"personal", "posturi", "catalog_ore"})
                EXPECT_EQ(rows(db, QStringLiteral("select count(*) from %1").arg(table)).at(0).at(0).toInt(),
                          0);
        }
        EXPECT_EQ(secondaryIndexes(db), c.indexes ? reportIndexes : IndexList{});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Content, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(ContentAcrossEngines, SameSeedSameContentOnBothEngines)
{
    // This is a plain TEST without PerEngine's SetUp, so it has to skip by itself, before the
    // PostgreSQL Scratch connects.
    PLATAORA_SKIP_UNLESS_POSTGRES_FOR(true);
    Scratch sqlite(Engine::Sqlite);
    Scratch postgres(Engine::Postgres);
    for (const SampleOptions& options : {demo(3), sized(5000, 3)}) {
        // The number of entries serves as the tag, 5000 giving a5000 and b5000, so options added
        // to this list need a number of their own.
        QSqlDatabase a = sqlite.open(QStringLiteral("a%1").arg(options.entries));
        QSqlDatabase b = postgres.open(QStringLiteral("b%1").arg(options.entries));
        generate(a, options);
        generate(b, options);
        EXPECT_EQ(contentHashes(a), contentHashes(b));
    }
}

} // namespace
} // namespace plataora::sample::test
