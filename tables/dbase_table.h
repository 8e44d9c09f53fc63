// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// dBASE and FoxPro tables (.DBF, with their .DBT or .FPT memo files), read
// through shapelib's DBF reader.

#include "tables/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace plataora::tables {

/// Whether the first bytes of a file are those of a dBASE table (.DBF).
bool looksLikeDbaseTable(std::string_view head);

/// Reads a dBASE table as readTable does.
void readDbaseTable(const TableSources& files, const std::vector<Column>& columns, TableContents& contents,
                    const RowSink& sink, const TextReading& text);

} // namespace plataora::tables
