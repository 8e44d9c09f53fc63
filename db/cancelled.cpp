// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/cancelled.h"

namespace plataora::db {

const char* cancelWords(CancelledOn engine) noexcept
{
    return engine == CancelledOn::SQLite ? "interrupted" : "canceling statement due to user request";
}

Error cancelled(CancelledOn engine, SourceLocation where)
{
    return Error(ErrorKind::Cancelled, cancelWords(engine), where);
}

} // namespace plataora::db
