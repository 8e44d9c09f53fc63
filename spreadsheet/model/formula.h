// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/cell_range.h"
#include "spreadsheet/model/formula_result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plataora::spreadsheet {

/// Where a formula finds the cells it refers to.
class CellSource {
public:
    virtual FormulaResult valueAt(int row, int column) = 0;
    /// Every non-empty cell of the range, in any order.
    virtual void forEachValueIn(const CellRange& range,
                                const std::function<void(const FormulaResult&)>& visit) = 0;

protected:
    ~CellSource() = default;
};

/// A cell formula, parsed once: numbers, texts, cell and range references,
/// + - * / ^, unary signs, parentheses and SUM.
class Formula {
public:
    /// Parses "=..."; where it is not a formula this spreadsheet reads, an
    /// Error that says why ("The formula is not valid: ...").
    static std::shared_ptr<const Formula> parse(std::string_view text);

    /// The formula as the spreadsheet writes it: names in capitals, range corners in order.
    const std::string& text() const { return text_; }
    FormulaResult evaluate(CellSource& cells) const;
    /// The cells and ranges whose values the formula may read when computed,
    /// so that a sheet can compute them first and find cycles beforehand.
    const std::vector<CellRange>& references() const { return references_; }
    /// The text of the same formula copied `rows` down and `columns` right:
    /// relative references move, absolute ones stay; none where one leaves the sheet.
    std::optional<std::string> shiftedText(int rows, int columns) const;

    struct Node; // the parsed form, private to the parser and evaluator

private:
    Formula() = default;

    std::shared_ptr<const Node> root_;
    std::string text_;
    std::vector<CellRange> references_;
};

} // namespace plataora::spreadsheet
