// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

namespace plataora::data {

/// Catalogue hours allocated to no person: the list that should be empty.
QStringList unallocatedHoursQueryLines();

/// Hours paid by the hour, one row per department, position and person.
QStringList payByTheHourQueryLines();

/// Total of one person's base-norm hours; the name is bound to ":nume".
QStringList normQueryLines();

/// Base-norm hours of every name at once, one row per `nume` (NormsByName, the export's GroupedNormLookup).
QStringList normsByNameQueryLines();

inline constexpr const char* kNormNameParameter = ":nume";

} // namespace plataora::data
