// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/support/engines.h"

#include "tools/sample_data.h"
#include "tools/sample_schema.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace plataora::sample {

/// Engine names in test output instead of raw bytes.
void PrintTo(Engine engine, std::ostream* out);

} // namespace plataora::sample

namespace plataora::sample::test {

using plataora::test::postgresAvailable;

/// "sqlite" or "postgres", for parameterised test names.
std::string engineName(const ::testing::TestParamInfo<Engine>& info);

/// Scratch databases for one test: SQLite files in a temporary folder, or on PostgreSQL
/// a schema of its own (so tests may run side by side), dropped at the end.
class Scratch {
public:
    explicit Scratch(Engine engine);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    /// A new, empty database; `tag` tells it apart from the test's others.
    QSqlDatabase open(const QString& tag);
    /// Arguments that make plataora-sample write into the database of `tag`.
    QStringList programTarget(const QString& tag) const;

private:
    Engine engine_;
    QTemporaryDir dir_;
    std::vector<QString> connections_;
    std::vector<QString> schemas_;
    QSqlDatabase admin_;
};

/// Every row of `sql`, each as its column values.
std::vector<QVariantList> rows(QSqlDatabase& db, const QString& sql, const QVariantMap& bindings = {});

/// SHA-256 of each table's rows in key order, with hours written to the hundredth,
/// so contents compare across engines.
QMap<QString, QString> contentHashes(QSqlDatabase& db);

/// (table, column) of every index besides primary keys.
std::vector<std::pair<QString, QString>> secondaryIndexes(QSqlDatabase& db);

/// Base class of the tests run once per engine; PostgreSQL ones skip without its server.
class PerEngine : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    Scratch& scratch() { return *scratch_; }

private:
    std::unique_ptr<Scratch> scratch_;
};

} // namespace plataora::sample::test
