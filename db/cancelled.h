// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/error.h"

namespace plataora::db {

/// The engine a cancelled statement ran on: SQLite (a database file, and the
/// copy of a folder of tables, whose reading is part of the statement) or a
/// PostgreSQL server.
enum class CancelledOn { SQLite, Server };

/// The engine's own words for a statement it stopped on request, the same in
/// every language: SQLite's "interrupted", PostgreSQL's "canceling statement
/// due to user request". They are the same whether the engine stopped the
/// statement or it was stopped here before it reached the engine.
const char* cancelWords(CancelledOn engine) noexcept;

/// The failure of a command the user cancelled (ErrorKind::Cancelled), in the
/// engine's words.
Error cancelled(CancelledOn engine, SourceLocation where = SourceLocation::current());

} // namespace plataora::db
