// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <utility>

namespace plataora::sample {

/// Keyword/value pairs of a libpq connection string, in either of libpq's forms:
/// "host=... dbname=..." or "postgresql://user@host:port/dbname?key=value"; an
/// address is read by the program's own parser, with its rules (no password).
/// Throws Error when the text is malformed or refused.
QList<std::pair<QString, QString>> parseConninfo(const QString& conninfo);

/// Opens an SQLite file (created when missing) under its own connection name.
QSqlDatabase openSqlite(const QString& path, const QString& connectionName);

/// Opens a PostgreSQL connection; what the connection string leaves out comes from
/// libpq's environment (PGHOST, PGPORT, ...).
QSqlDatabase openPostgres(const QString& conninfo, const QString& connectionName);

} // namespace plataora::sample
