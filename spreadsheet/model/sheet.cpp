#include "spreadsheet/model/sheet.h"

#include "spreadsheet/model/format_constants.h"

#include <set>
#include <type_traits>

namespace plataora::spreadsheet {

namespace {

/// Computes formulas on demand, remembering results for the pass; a formula
/// that comes back to itself shows 0, as the spreadsheet does after warning.
class Evaluation final : public CellSource {
public:
    explicit Evaluation(const std::map<Sheet::Position, Cell>& cells) : cells_(cells) {}

    FormulaResult valueAt(int row, int column) override
    {
        const auto it = cells_.find({row, column});
        if (it == cells_.end())
            return {};
        return valueOf(it->first, it->second);
    }

    void forEachValueIn(const CellRange& range,
                        const std::function<void(const FormulaResult&)>& visit) override
    {
        const auto end = cells_.lower_bound({range.lastRow + 1, 0});
        for (auto it = cells_.lower_bound({range.firstRow, 0}); it != end; ++it) {
            if (it->first.second < range.firstColumn || it->first.second > range.lastColumn)
                continue;
            const FormulaResult v = valueOf(it->first, it->second);
            if (v.kind != FormulaResult::Kind::Empty)
                visit(v);
        }
    }

    FormulaResult valueOf(const Sheet::Position& at, const Cell& cell)
    {
        return std::visit(
            [&](const auto& content) -> FormulaResult {
                using T = std::decay_t<decltype(content)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    return {};
                else if constexpr (std::is_same_v<T, double>)
                    return FormulaResult::ofNumber(content);
                else if constexpr (std::is_same_v<T, std::string>)
                    return FormulaResult::ofText(content);
                else if constexpr (std::is_same_v<T, bool>)
                    return FormulaResult::ofBoolean(content);
                else
                    return computed(at, *content);
            },
            cell.content);
    }

private:
    FormulaResult computed(const Sheet::Position& at, const Formula& formula)
    {
        if (const auto known = results_.find(at); known != results_.end())
            return known->second;
        if (inProgress_.count(at)) {
            circular_.insert(at);
            sawCycle_ = true;
            return FormulaResult::ofNumber(0);
        }
        const bool outerSawCycle = std::exchange(sawCycle_, false);
        inProgress_.insert(at);
        FormulaResult result = formula.evaluate(*this);
        inProgress_.erase(at);
        if (circular_.count(at))
            result = FormulaResult::ofNumber(0);
        // A result computed while some cell stood for its placeholder 0 holds only
        // for this path: worked out again where asked for on its own.
        if (!sawCycle_)
            results_.emplace(at, result);
        sawCycle_ = sawCycle_ || outerSawCycle;
        return result;
    }

    const std::map<Sheet::Position, Cell>& cells_;
    std::map<Sheet::Position, FormulaResult> results_;
    std::set<Sheet::Position> inProgress_;
    std::set<Sheet::Position> circular_;
    bool sawCycle_ = false;
};

} // namespace

void Sheet::setContent(int row, int column, CellContent content)
{
    auto it = cells_.find({row, column});
    if (it == cells_.end()) {
        if (std::holds_alternative<std::monostate>(content))
            return;
        it = cells_.emplace(Position{row, column}, Cell{}).first;
    }
    it->second.content = std::move(content);
    dropIfUnused(it);
}

const Cell* Sheet::cellAt(int row, int column) const
{
    const auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

FormulaResult Sheet::valueAt(int row, int column) const
{
    Evaluation evaluation(cells_);
    return evaluation.valueAt(row, column);
}

std::map<Sheet::Position, FormulaResult> Sheet::values() const
{
    // One pass, in reading order, so that a long chain of formulas each
    // referring to the one above is computed once rather than from scratch per cell.
    Evaluation evaluation(cells_);
    std::map<Position, FormulaResult> out;
    for (const auto& [at, cell] : cells_)
        if (!cell.isBlank())
            out.emplace(at, evaluation.valueOf(at, cell));
    return out;
}

std::map<Sheet::Position, FormulaResult> Sheet::formulaValues() const
{
    Evaluation evaluation(cells_);
    std::map<Position, FormulaResult> out;
    for (const auto& [at, cell] : cells_)
        if (std::holds_alternative<std::shared_ptr<const Formula>>(cell.content))
            out.emplace_hint(out.end(), at, evaluation.valueOf(at, cell));
    return out;
}

void Sheet::applyFormat(const CellRange& range, const CellFormat& patch)
{
    // Cells with one format all move to the same new one: work it out once.
    std::map<std::uint32_t, std::uint32_t> becomes;
    const auto changed = [&](std::uint32_t id, bool clearing) {
        auto [it, added] = becomes.try_emplace(id, 0);
        if (added) {
            CellFormat format = formats_[id];
            if (clearing)
                format.clearPropertiesOf(patch);
            else
                format.overlay(patch);
            it->second = formatIdOf(format);
        }
        return it->second;
    };
    if (range.wholeColumns) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c)
            columns_[c].format.overlay(patch);
        for (auto it = cells_.begin(); it != cells_.end();) {
            auto next = std::next(it);
            if (range.contains(it->first.first, it->first.second)) {
                it->second.formatId = changed(it->second.formatId, true);
                dropIfUnused(it);
            }
            it = next;
        }
        return;
    }
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            Cell& cell = cells_[{r, c}];
            cell.formatId = changed(cell.formatId, false);
        }
}

std::uint32_t Sheet::formatIdOf(const CellFormat& format)
{
    // The key tells a property left unset from one set to its default value,
    // which matter differently once formats are laid over each other.
    std::string key;
    CellFormat::forEachProperty([&](auto member) {
        const auto& property = format.*member;
        if (!property) {
            key += '-';
            return;
        }
        key += '+';
        using T = std::decay_t<decltype(*property)>;
        if constexpr (std::is_same_v<T, std::string>)
            key += std::to_string(property->size()) + ':' + *property;
        else
            key += std::to_string(*property);
        key += ';';
    });
    if (format.empty())
        return 0;
    const auto [it, added] = formatIds_.try_emplace(std::move(key), static_cast<std::uint32_t>(formats_.size()));
    if (added)
        formats_.push_back(format);
    return it->second;
}

CellFormat Sheet::effectiveFormat(int row, int column) const
{
    CellFormat out;
    if (const auto col = columns_.find(column); col != columns_.end())
        out = col->second.format;
    if (const Cell* cell = cellAt(row, column))
        out.overlay(formats_[cell->formatId]);
    return out;
}

void Sheet::setColumnWidth(int column, double width) { columns_[column].width = width; }

double Sheet::columnWidth(int column) const
{
    const auto col = columns_.find(column);
    if (col == columns_.end() || !col->second.width)
        return xl::defaultColumnWidth;
    return *col->second.width;
}

void Sheet::dropIfUnused(std::map<Position, Cell>::iterator it)
{
    if (it->second.isBlank() && it->second.formatId == 0)
        cells_.erase(it);
}

} // namespace plataora::spreadsheet
