// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The report queries and the dataset, run against real engines: SQLite always,
// PostgreSQL where the test command started its throwaway server.

#include "common/error.h"
#include "db/connection.h"
#include "db/database.h"
#include "data/dataset.h"
#include "db/default_database.h"
#include "data/report_queries.h"
#include "tests/support/plain_session.h"
#include "tests/support/scratch_database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>

using namespace plataora;
using plataora::test::Engine;
using plataora::test::ScratchDatabase;

namespace {

class ReportQueries : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        PLATAORA_SKIP_UNLESS_POSTGRES_FOR(GetParam() == Engine::PostgreSQL);
        scratch = std::make_unique<ScratchDatabase>(GetParam());
        test::insertReferenceFixture(*scratch);
        database = std::make_unique<test::PlainSession>(QDir(scratch->workingDirectory()),
                                                        scratch->connectionSetting());
    }
    void TearDown() override
    {
        database.reset();
        scratch.reset();
    }

    std::unique_ptr<data::Dataset> query(const QString& name, const QStringList& lines)
    {
        auto dataset = std::make_unique<data::Dataset>(name);
        dataset->setLines(lines);
        return dataset;
    }

    // Every row of an open dataset as text, fields joined by '|'.
    static QStringList rows(data::Dataset& dataset)
    {
        QStringList out;
        dataset.first();
        for (int i = 0; i < dataset.recordCount(); ++i) {
            QStringList fields;
            for (const QString& field : dataset.fieldNames())
                fields.append(field == QLatin1String("oreconv")
                                  ? QString::number(dataset.fieldAsFloat(field), 'f', 2)
                                  : dataset.fieldAsText(field));
            out.append(fields.join(QLatin1Char('|')));
            dataset.next();
        }
        return out;
    }

    double norm(const QString& name)
    {
        auto dataset = query(QStringLiteral("qNorma"), data::normQueryLines());
        dataset->setParameter(QString::fromLatin1(data::kNormNameParameter), name);
        database->open(*dataset);
        EXPECT_EQ(dataset->recordCount(), 1);
        return dataset->fieldAsFloat(QStringLiteral("norma"));
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<test::PlainSession> database;
};

TEST_P(ReportQueries, UnallocatedHoursListOnlyOpenEntriesOfExistingPositions)
{
    auto q = query(QStringLiteral("Query1"), data::unallocatedHoursQueryLines());
    database->open(*q);
    EXPECT_EQ(q->fieldNames(),
              QStringList({"numarpost", "denpost", "an", "sectia", "semestrul", "materia", "curs", "seminar",
                           "laborator", "proiect", "oreconv", "formatia"}));
    // Entry 20 only: 21 has no position, 22 has no merge code, 12 is merged.
    EXPECT_EQ(rows(*q), QStringList({"102|Lect.|2|IS|2|Grafica|2|0|2|0|3.50|G7"}));
}

TEST_P(ReportQueries, SummaryGroupsByDepartmentPositionAndPersonInNameOrder)
{
    auto q = query(QStringLiteral("Query2"), data::payByTheHourQueryLines());
    database->open(*q);
    EXPECT_EQ(q->fieldNames(),
              QStringList({"departament", "numarpost", "denpost", "nume", "functdid", "oreconv"}));
    QStringList got = rows(*q);
    // Name then position number fix the order; rows that tie on both (one
    // person's position fed by two departments) may come either way.
    QStringList keys;
    for (const QString& row : got)
        keys.append(row.section(QLatin1Char('|'), 3, 3) + QLatin1Char('|')
                    + row.section(QLatin1Char('|'), 1, 1));
    EXPECT_EQ(keys,
              QStringList({"Marin Ana|101", "Marin Ana|102", "O'Brien Sean|102", "Popescu Ion|101",
                           "Popescu Ion|101", "ionescu maria|102", "Ștefănescu Dan Ioan|101"}));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got,
              QStringList({
                  "Automatica|101|Prof.|Ștefănescu Dan Ioan||8.00",
                  "Fizica|101|Prof.|Popescu Ion|Prof.|3.00",
                  "Informatica|101|Prof.|Marin Ana|Conf.|1.25",
                  "Informatica|102|Lect.|Marin Ana|Lect.|2.00",
                  "Informatica|102|Lect.|O'Brien Sean|Asist.|5.00",
                  "Informatica|102|Lect.|ionescu maria|Lect.|6.00",
                  "Matematica|101|Prof.|Popescu Ion|Prof.|6.50",
              }));
}

TEST_P(ReportQueries, NormTotalsFollowTheBaseNormRules)
{
    struct Case {
        const char* name;
        double expected;
    };
    const Case cases[] = {
        {"Popescu Ion", 14.5}, // merged entries and the catch-all position left out
        {"ionescu maria", 0}, // holds an NB position without hours; hours on another's count not
        {"O'Brien Sean", 12}, // apostrophe matched literally
        {"Marin Ana", 14}, // two people, one name: one summed total
        {"Ștefănescu Dan Ioan", 0}, // no base-norm positions
        {"popescu ion", 0}, // the name is matched exactly
        {"", 0}, // the empty name of an empty summary
        {"x' or '1'='1", 0}, // a name is a value, never SQL
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(norm(QString::fromUtf8(c.name)), c.expected) << c.name;
}

TEST_P(ReportQueries, RefreshNeverWritesTheDatabase)
{
    QByteArray before;
    if (GetParam() == Engine::SQLite) {
        scratch->writer().close();
        QFile file(scratch->sqliteFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        before = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    for (int i = 0; i < 2; ++i) {
        auto q1 = query(QStringLiteral("Query1"), data::unallocatedHoursQueryLines());
        auto q2 = query(QStringLiteral("Query2"), data::payByTheHourQueryLines());
        database->open(*q1);
        database->open(*q2);
    }
    // The program's own connection refuses a write.
    QString refusal;
    try {
        database->run(QStringLiteral("delete from personal"));
        ADD_FAILURE() << "the program's connection wrote";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Database);
        refusal = QString::fromStdString(e.message());
    }
    if (GetParam() == Engine::SQLite) {
        EXPECT_TRUE(refusal.contains(QLatin1String("readonly"))) << refusal.toStdString();
        database->reset();
        QFile file(scratch->sqliteFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
    } else {
        EXPECT_TRUE(refusal.contains(QLatin1String("read-only transaction"))) << refusal.toStdString();
    }
}

TEST_P(ReportQueries, DatasetErrorsCarryTheQueryName)
{
    auto q = query(QStringLiteral("Query2"), data::payByTheHourQueryLines());
    struct Case {
        std::function<void()> action;
        const char* message;
    };
    const Case closed[] = {
        {[&] { q->first(); }, "Query2: Cannot perform this operation on a closed dataset"},
        {[&] { q->next(); }, "Query2: Cannot perform this operation on a closed dataset"},
        {[&] { (void)q->recordCount(); }, "Query2: Cannot perform this operation on a closed dataset"},
        {[&] { (void)q->fieldAsText(QStringLiteral("nume")); },
         "Query2: Cannot perform this operation on a closed dataset"},
    };
    for (const Case& c : closed) {
        try {
            c.action();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Database);
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(std::string(e.typeName()), "DatabaseError");
            EXPECT_EQ(e.file(), "data/dataset.cpp");
            // The framework's words, which users and scripts match: never translated.
            EXPECT_FALSE(e.text().isSentence());
        }
    }
    database->open(*q);
    try {
        (void)q->fieldAsText(QStringLiteral("x"));
        ADD_FAILURE() << "no error for a missing field";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Database);
        EXPECT_EQ(e.message(), "Query2: Field 'x' not found");
        EXPECT_FALSE(e.text().isSentence());
    }
}

TEST_P(ReportQueries, MissingTableReportsTheEnginesMessage)
{
    scratch->exec({QStringLiteral("drop table posturi")});
    auto q = query(QStringLiteral("Query1"), data::unallocatedHoursQueryLines());
    try {
        database->open(*q);
        FAIL() << "the query opened without its table";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Database);
        EXPECT_NE(e.message().find("posturi"), std::string::npos) << e.message();
    }
    EXPECT_FALSE(q->isOpen());
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportQueries, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         [](const auto& info) { return std::string(test::engineName(info.param)); });

// --- The connection setting ------------------------------------------------

TEST(ConnectionSetting, SelectsTheEngineAndKeepsSecretsOut)
{
    // %T stands for the temporary folder, so the table names no real machine's paths.
    const QString tmp = QDir::tempPath();
    const QDir wd(tmp + QStringLiteral("/planning"));
    const auto expand = [&](const char* text) {
        return QString::fromUtf8(text).replace(QStringLiteral("%T"), tmp);
    };
    using E = db::ConnectionSettings::Engine;
    struct Case {
        const char* value;
        E engine;
        const char* file;
        /// What libpq is handed, the program's own session settings left out.
        const char* conninfo;
    };
    const Case cases[] = {
        {"", E::SQLite, "%T/planning/Ravelis.db", ""},
        {"  alt/Teach.db ", E::SQLite, "%T/planning/alt/Teach.db", ""},
        {"%T/shared/Ravelis.db", E::SQLite, "%T/shared/Ravelis.db", ""},
        {"postgresql://", E::PostgreSQL, "", "connect_timeout='10'"},
        {"postgresql://planner@db.faculty.example:5433/ravelis?sslmode=require", E::PostgreSQL, "",
         "user='planner' host='db.faculty.example' port='5433' dbname='ravelis' sslmode='require' "
         "connect_timeout='10'"},
        {"postgresql:///ravelis?host=/run/pg&application_name=plataora&connect_timeout=3", E::PostgreSQL, "",
         "dbname='ravelis' host='/run/pg' application_name='plataora' connect_timeout='3'"},
        {"POSTGRES://%2Frun%2Fpg/db", E::PostgreSQL, "", "host='/run/pg' dbname='db' connect_timeout='10'"},
        {"postgresql://[::1]:6543/plata%20ora?user=%C8%99tefan&sslrootcert=C:%5Ccerts%5Croot%20ca.crt",
         E::PostgreSQL, "",
         "host='::1' port='6543' dbname='plata ora' user='ștefan' "
         "sslrootcert='C:\\\\certs\\\\root ca.crt' connect_timeout='10'"},
        {"postgresql://h/db?target_session_attrs=primary&service=faculty_1", E::PostgreSQL, "",
         "host='h' dbname='db' target_session_attrs='primary' service='faculty_1' connect_timeout='10'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto s = db::parseConnectionSetting(expand(c.value), wd);
        EXPECT_EQ(s.engine, c.engine);
        EXPECT_EQ(s.sqliteFile, expand(c.file));
        if (c.engine == E::PostgreSQL) {
            const std::string conninfo = db::postgresConninfo(s.pgAddress, "OWN");
            EXPECT_EQ(conninfo, std::string(c.conninfo) + " options='OWN'");
        }
    }

    // Every way of slipping a password, a server setting or a second parameter
    // in is refused, and the message repeats none of the setting: S3cret marks
    // what must never be shown.
    const struct {
        const char* value;
        const char* says;
    } refused[] = {
        {"postgresql://planner:S3cret@host/db", "password file"},
        {"postgresql://planner:@host/db", "password file"},
        {"postgresql://planner%3AS3cret@host/db", "password file"},
        {"postgresql://host/db?password=S3cret", "password file"},
        {"postgresql://host/db?pass%77ord=S3cret", "password file"},
        {"postgresql://host/db?sslpassword=S3cret", "password file"},
        {"postgresql://host/db?PassWord=S3cret", "PostgreSQL does not know"},
        {"postgresql://host/db?passfile=S3cret", "the parameter passfile is not accepted"},
        {"postgresql://host/db?options=-c%20default_transaction_read_only%3Doff",
         "the parameter options is not accepted"},
        {"postgresql://host/db?%6Fptions=S3cret", "the parameter options is not accepted"},
        {"postgresql://host/db?application_name=x%20password%3DS3cret", "application_name holds a character"},
        {"postgresql://host/db?application_name=x%09S3cret", "application_name holds a character"},
        {"postgresql://host/db?application_name=x%0AS3cret", "application_name holds a character"},
        {"postgresql://host/db?application_name=x%0BS3cret", "application_name holds a character"},
        {"postgresql://host/db?application_name=x'S3cret", "application_name holds a character"},
        {"postgresql://host/S3cret%20password%3Dx", "dbname holds a character"},
        {"postgresql://host/db?dbname=S3cret", "gives the dbname twice"},
        {"postgresql://host/db?sslmode=S3cret", "sslmode must be disable, allow"},
        {"postgresql://host/S3cret?target_session_attrs=read-write",
         "target_session_attrs must be any, read-only"},
        {"postgresql://host/db?S3cret=1", "PostgreSQL does not know"},
        {"postgresql://host/db?S3cret", "key=value"},
        {"postgresql://host/db?sslmode=require&&user=S3cret", "key=value"},
        {"postgresql://host/db?user=S3cret%zz", "hexadecimal"},
        {"postgresql://host/db?user=S3cret%FF", "hexadecimal"},
        {"postgresql://host:5432,other:5433/S3cret", "list of hosts or ports"},
        {"postgresql:///S3cret?host=a,b", "list of hosts"},
        {"postgresql://host:5432x/S3cret", "port must be one number"},
        {"postgresql://host:99999/S3cret", "port must be one number"},
        {"postgresql://host:/S3cret", "port must be one number"},
        {"postgresql://host/S3cret?connect_timeout=0", "connect_timeout must be a whole number"},
        {"postgresql://host/S3cret#frag", "# part"},
        {"postgresql://a@b@host/S3cret", "more than one @"},
        // Other forms of a connection: not file names, and shown to no one.
        {"host=db user=planner password=S3cret", "neither a database file nor a postgresql:// address"},
        {"postgresql:host/S3cret", "neither a database file nor a postgresql:// address"},
        {"file:S3cret.db?mode=rw", "neither a database file nor a postgresql:// address"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.value);
        try {
            db::parseConnectionSetting(QString::fromUtf8(c.value), wd);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Database);
            EXPECT_NE(e.message().find("Conexiune"), std::string::npos) << e.message();
            EXPECT_NE(e.message().find(c.says), std::string::npos) << e.message();
            EXPECT_EQ(e.message().find("S3cret"), std::string::npos) << e.message();
            // A sentence of the program's own around a reason that is one too,
            // so that a translation has both whole.
            ASSERT_TRUE(e.text().isSentence()) << e.message();
            ASSERT_EQ(e.text().arguments().size(), 2u) << e.message();
            EXPECT_TRUE(e.text().arguments()[1].isSentence()) << e.message();
        }
    }
}

TEST(ConnectionSetting, AWriterArrivingDuringAReadWithoutLocksIsNoticed)
{
    // A database in write-ahead-log mode that no one has open is read without
    // locks or side files; a writer that comes meanwhile must not leave the
    // reader with what the file held before (or with half of a checkpoint).
    ScratchDatabase scratch(Engine::SQLite);
    test::insertReferenceFixture(scratch);
    scratch.exec({QStringLiteral("pragma journal_mode=wal")});
    scratch.writer().close();
    test::PlainSession database(QDir(scratch.workingDirectory()), QString());
    data::Dataset names(QStringLiteral("Query2"));
    names.setLines({QStringLiteral("select nume from personal where legom = 1")});
    const auto sideFiles = [&] {
        return QDir(scratch.workingDirectory()).entryList({QStringLiteral("Ravelis.db-*")}, QDir::Files);
    };

    database.open(names);
    EXPECT_EQ(names.fieldAsText(QStringLiteral("nume")), QStringLiteral("Popescu Ion"));
    EXPECT_TRUE(sideFiles().isEmpty()) << sideFiles().join(' ').toStdString();

    ASSERT_TRUE(scratch.writer().open());
    scratch.exec({QStringLiteral("update personal set nume = 'Popescu Nou' where legom = 1")});
    names.close();
    database.open(names); // the connection from before the writer came is still open
    EXPECT_EQ(names.fieldAsText(QStringLiteral("nume")), QStringLiteral("Popescu Nou"));
}

TEST(ConnectionSetting, UnopenableDatabasesSayWhatWasTried)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    struct Case {
        QString setting;
        std::string mustContain;
    };
    const Case cases[] = {
        {QString(), "Ravelis.db"},
        {QStringLiteral("junk.db"), "junk.db"},
        {QStringLiteral("postgresql://nobody@127.0.0.1:1/none"), "PostgreSQL server at 127.0.0.1:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        db::DefaultDatabase db;
        try {
            db.connection({QDir(dir.path()), c.setting, {}});
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Database);
            EXPECT_NE(e.message().find("Cannot open"), std::string::npos) << e.message();
            EXPECT_NE(e.message().find(c.mustContain), std::string::npos) << e.message();
            // What was tried is named by a phrase that is translated with the sentence.
            ASSERT_TRUE(e.text().isSentence()) << e.message();
            ASSERT_FALSE(e.text().arguments().empty()) << e.message();
            EXPECT_TRUE(e.text().arguments()[0].isSentence()) << e.message();
        }
    }
}

} // namespace
