// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs the program's report queries many times, one after another, on the
// PostgreSQL server the connection setting names, the way the program runs
// them: each on a statement thread over a connection of its own. A statement
// thread that ended could crash the program on Windows, as its thread-local
// objects were destroyed; this program must print its last line and end with
// status 0, every round giving the same rows.
//   plataora-statements-proof.exe <connection setting> <rounds>
#include "common/error.h"
#include "data/report_queries.h"
#include "db/database.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <connection setting> <rounds>\n", argv[0]);
        return 2;
    }
    using namespace plataora::data;
    using namespace plataora::db;
    try {
        const QString setting = QString::fromLocal8Bit(argv[1]);
        DatabaseWorker database;
        const DatabaseSource source{QDir::current(), setting, {}};
        const std::vector<QString> queries{
            unallocatedHoursQueryLines().join(QLatin1Char('\n')),
            payByTheHourQueryLines().join(QLatin1Char('\n')),
            normsByNameQueryLines().join(QLatin1Char('\n')),
        };
        const int rounds = QString::fromLocal8Bit(argv[2]).toInt();
        std::vector<int> rows(queries.size(), -1);
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t q = 0; q < queries.size(); ++q) {
                const std::shared_ptr<Reply> reply = database.run(Request{source, "Query", queries[q], {}}, {});
                reply->waitUntilDone(); // no window to answer meanwhile
                const StatementResult result = reply->take();
                if (rows[q] >= 0 && result.rows != rows[q])
                    throw std::runtime_error("a query's rows changed between rounds");
                rows[q] = result.rows;
            }
        }
        std::printf("%d rounds of %zu queries: %d, %d and %d rows each time\n", rounds, queries.size(), rows[0],
                    rows[1], rows[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
