// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cell_range.h"
#include "spreadsheet/model/formula_result.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace plataora::spreadsheet {

/// One worksheet: cells by row and column, and whole-column formatting.
class Sheet {
public:
    struct Column {
        CellFormat format;
        std::optional<double> width;
    };
    using Position = std::pair<int, int>; // row, column

    explicit Sheet(std::string name) : name_(std::move(name)) { }

    const std::string& name() const { return name_; }
    /// The workbook checks the name first: it alone knows the other sheets.
    void setName(std::string name) { name_ = std::move(name); }

    void setContent(int row, int column, CellContent content);
    /// Marks the cell's text as typed after an apostrophe, or takes the mark away.
    void setQuotePrefix(int row, int column, bool quoted);
    const Cell* cellAt(int row, int column) const;
    /// The value the cell shows: a formula's computed result, 0 where it is on a
    /// cycle of references (each formula is computed once, however long the chain).
    FormulaResult valueAt(int row, int column) const;
    /// The shown value of every cell that has content, computed in one pass.
    std::map<Position, FormulaResult> values() const;
    /// The computed result of every formula, in one pass; the only values a
    /// writer cannot take from the cells themselves, and far fewer than the cells.
    std::map<Position, FormulaResult> formulaValues() const;

    /// Sets the properties `patch` sets on every cell of the range; on whole
    /// columns, on the columns, which then win over what their cells had set.
    void applyFormat(const CellRange& range, const CellFormat& patch);
    /// The formatting the cell shows: its column's, then its own (so two cells
    /// of a column with the same own format show the same).
    CellFormat effectiveFormat(int row, int column) const;
    void setColumnWidth(int column, double width);
    double columnWidth(int column) const;

    const std::map<Position, Cell>& cells() const { return cells_; }
    const std::map<int, Column>& columns() const { return columns_; }
    /// The formatting set on the cell itself.
    const CellFormat& ownFormat(const Cell& cell) const { return formats_[cell.formatId]; }

private:
    void dropIfUnused(std::map<Position, Cell>::iterator it);
    /// The number of a format in this sheet's list, adding it if new.
    std::uint32_t formatIdOf(const CellFormat& format);

    std::string name_;
    std::map<Position, Cell> cells_;
    /// Where the formulas are, as (column, row): the cells a range's formulas
    /// are found in, without a walk over every cell of the range.
    std::set<Position> formulasByColumn_;
    std::map<int, Column> columns_;
    std::vector<CellFormat> formats_{CellFormat{}};
    std::map<std::string, std::uint32_t> formatIds_;
};

} // namespace plataora::spreadsheet
