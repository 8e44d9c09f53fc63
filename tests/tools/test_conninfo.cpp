// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the PostgreSQL connection strings that --postgres accepts.
#include "common/error.h"
#include "tools/sample_connection.h"

#include <gtest/gtest.h>

namespace plataora::sample {
namespace {

using Pairs = QList<std::pair<QString, QString>>;

// Checks parseConninfo on both the key=value form and the URI form. The result is compared as an
// ordered list of pairs, so a URI has to yield user, host, port and database name before its query
// parameters. Malformed or disallowed text has to throw Error instead of giving a partial list.
std::pair<QString, QString> kv(const char* key, const char* value)
{
    return {QString::fromUtf8(key), QString::fromUtf8(value)};
}

TEST(Conninfo, ReadsBothForms)
{
    const struct {
        const char* text;
        Pairs expected;
    } cases[] = {
        {"", {}},
        {"host=127.0.0.1 port=6543 dbname=plataora_test user=postgres",
         {kv("host", "127.0.0.1"), kv("port", "6543"), kv("dbname", "plataora_test"),
          kv("user", "postgres")}},
        {"  dbname = 'teaching load'  password='it\\'s \\\\ ok' sslmode=disable ",
         {kv("dbname", "teaching load"), kv("password", "it's \\ ok"), kv("sslmode", "disable")}},
        {"options='-c search_path=x'", {kv("options", "-c search_path=x")}},
        {"postgresql://planner@db.example:6543/plata%20ora?sslmode=disable&application_name=sample",
         {kv("user", "planner"), kv("host", "db.example"), kv("port", "6543"), kv("dbname", "plata ora"),
          kv("sslmode", "disable"), kv("application_name", "sample")}},
        {"postgres:///plataora_test?host=%2Fsockets",
         {kv("dbname", "plataora_test"), kv("host", "/sockets")}},
        {"postgresql://[::1]:6543/x", {kv("host", "::1"), kv("port", "6543"), kv("dbname", "x")}},
        {"postgresql://", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseConninfo(QString::fromUtf8(c.text)), c.expected);
    }
}

// A password and options are refused here only inside a URI; the test above accepts both in the
// key=value form.
TEST(Conninfo, RefusesMalformedText)
{
    // Addresses follow the program's rules: one server, no password, no server settings.
    for (const char* text : {"host", "=x", "password='open", "postgresql://h/x?novalue",
                             "postgresql://[::1/x", "postgresql://a:1,b/x", "postgresql://h:54x/x",
                             "postgresql://planner:p%40ss@h/x", "postgresql://h/x?options=-c%20a%3Db"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseConninfo(QString::fromUtf8(text)), Error);
    }
}

} // namespace
} // namespace plataora::sample
