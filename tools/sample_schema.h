// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace plataora::sample {

/// The database engines a teaching-load database can live on.
enum class Engine { Sqlite, Postgres };

/// Position whose entries are kept out of every norm.
inline constexpr int catchAllPosition = 99999;

/// Engine behind an open connection; throws an Error of kind Database for any other driver.
Engine engineOf(const QSqlDatabase& db);

/// Statements that create the three tables (personal, posturi, catalog_ore),
/// their columns as db::teachingLoadTables() declares them.
QStringList tableStatements(Engine engine);

/// The three tables, their keys and their columns (name, type as a database
/// file declares it, a text's width) as JSON, for the fixtures' writers that
/// are not written in C++: [{"name", "key", "columns": [{"name", "type", "width"}]}].
QString columnsDescription();

/// Statements that create the indexes the reports' joins and name look-ups need.
QStringList indexStatements();

/// Statements that drop the three tables where they exist.
QStringList dropStatements();

/// Runs the statements in order on the connection; throws an Error of kind
/// Database naming the failing one.
void execAll(QSqlDatabase& db, const QStringList& statements);

/// Drops the three tables if present and creates them empty, with the indexes when asked.
void createSchema(QSqlDatabase& db, bool indexes);

} // namespace plataora::sample
