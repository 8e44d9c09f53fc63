#pragma once

#include "spreadsheet/cell_format.h"
#include "spreadsheet/formula.h"

#include <memory>
#include <string>
#include <variant>

namespace plataora::spreadsheet {

/// What a cell holds as it was put: nothing, a number, a text, a truth value or a formula.
using CellContent =
    std::variant<std::monostate, double, std::string, bool, std::shared_ptr<const Formula>>;

/// One cell: its content and the formatting set on the cell itself.
struct Cell {
    CellContent content;
    CellFormat format;

    bool isBlank() const { return std::holds_alternative<std::monostate>(content); }
};

} // namespace plataora::spreadsheet
