// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/cell_format.h"
#include "spreadsheet/model/formula.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace plataora::spreadsheet {

/// What a cell holds as it was put: nothing, a number, a text, a truth value or a formula.
using CellContent = std::variant<std::monostate, double, std::string, bool, std::shared_ptr<const Formula>>;

/// One cell: its content and the formatting set on the cell itself, kept once
/// per sheet and named here by its number (0: none), since a whole report
/// shares a handful of formats among hundreds of thousands of cells.
struct Cell {
    CellContent content;
    std::uint32_t formatId = 0;

    bool isBlank() const { return std::holds_alternative<std::monostate>(content); }
};

} // namespace plataora::spreadsheet
