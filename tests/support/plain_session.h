// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The database worker as a test without a window uses it: one source, handed
// by value with each request, and each reply waited for plainly (the thread
// blocks; no progress, no cancel).

#include "data/dataset.h"
#include "db/database.h"

#include <QDir>

#include <memory>
#include <utility>

namespace plataora::test {

class PlainSession {
public:
    PlainSession(const QDir& folder, db::DatabaseSetting setting) : source{folder, std::move(setting), {}} { }

    /// What the requests read; a test may change it, as the planner changes Ravelis.ini.
    db::DatabaseSource source;
    db::DatabaseWorker worker;

    static db::StatementResult waitFor(const std::shared_ptr<db::Reply>& reply)
    {
        reply->waitUntilDone();
        return reply->take();
    }
    db::StatementResult run(const QString& text, const db::Parameters& parameters = {})
    {
        return waitFor(worker.run(db::Request{source, QStringLiteral("Query"), text, parameters}, {}));
    }
    void open(data::Dataset& dataset)
    {
        if (!dataset.isOpen())
            dataset.open(waitFor(worker.run(dataset.request(source), {})));
    }
    /// What the next refresh does first.
    void reopenIfReplaced() { waitFor(worker.reopenIfReplaced(source, {})); }
    void reset() { worker.resetAndWait(); }
};

} // namespace plataora::test
