// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/support/engines.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace plataora::test {

enum class Engine { SQLite, PostgreSQL };

/// "SQLite" / "PostgreSQL", for test names.
const char* engineName(Engine engine);

/// A fresh, writable teaching-load database for one test: an SQLite file in a
/// temporary folder, or a new database on the throwaway PostgreSQL server,
/// dropped again when the test ends.
class ScratchDatabase {
public:
    explicit ScratchDatabase(Engine engine);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    Engine engine() const { return engine_; }
    /// A writable connection for building fixtures.
    QSqlDatabase writer() const;
    /// Runs statements on the writer; fails the test on an error.
    void exec(const QStringList& statements) const;
    /// The value of the `Conexiune` setting that names this database.
    QString connectionSetting() const;
    /// The working folder of the test (holds the SQLite file and Ravelis.ini).
    QString workingDirectory() const { return dir_.path(); }
    QString sqliteFile() const;
    /// Writes Ravelis.ini into the working folder.
    void writeSettings(const QByteArray& contents) const;

    /// The three tables, as the reference schema has them.
    void createSchema() const;

private:
    Engine engine_;
    QTemporaryDir dir_;
    QString writerName_;
    QString pgDatabase_;
};

/// A small teaching load that shows every rule the reports apply.
void insertReferenceFixture(const ScratchDatabase& db);

} // namespace plataora::test
