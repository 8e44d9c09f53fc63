// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Paradox data tables (.DB, with their .MB memo files), read through pxlib.

#include "tables/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace plataora::tables {

/// Whether the first bytes of a file are those of a Paradox data table (.DB).
bool looksLikeParadoxTable(std::string_view head);

/// Reads a Paradox table as readTable does; a build made without pxlib refuses
/// every one, saying why.
void readParadoxTable(const TableSources& files, const std::vector<Column>& columns, TableContents& contents,
                      const RowSink& sink, const TextReading& text);

} // namespace plataora::tables
