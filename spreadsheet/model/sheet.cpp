// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/sheet.h"

#include "spreadsheet/model/format_constants.h"

#include <algorithm>
#include <set>
#include <type_traits>

namespace plataora::spreadsheet {

namespace {

/// Computes the formulas a value needs, each once, dependencies first, in a
/// loop with its own stack: a chain of references as long as the sheet cannot
/// run the window thread out of stack. The formulas that refer to each other
/// in a cycle are found beforehand (strongly connected components, Tarjan) and
/// show 0, as the spreadsheet shows them after its warning; the formulas that
/// use them take that 0.
class Evaluation final : public CellSource {
public:
    Evaluation(const std::map<Sheet::Position, Cell>& cells,
               const std::set<Sheet::Position>& formulasByColumn)
        : cells_(cells), formulasByColumn_(formulasByColumn)
    { }

    /// The shown value of a cell.
    FormulaResult valueOf(const Sheet::Position& at, const Cell& cell)
    {
        if (std::holds_alternative<std::shared_ptr<const Formula>>(cell.content))
            computeFrom(at);
        return storedValue(at, cell);
    }

    // What a formula reads while it is computed: everything it refers to has
    // been computed before it.
    FormulaResult valueAt(int row, int column) override
    {
        const auto it = cells_.find({row, column});
        if (it == cells_.end())
            return {};
        return storedValue(it->first, it->second);
    }

    void forEachValueIn(const CellRange& range,
                        const std::function<void(const FormulaResult&)>& visit) override
    {
        const auto end = cells_.lower_bound({range.lastRow + 1, 0});
        for (auto it = cells_.lower_bound({range.firstRow, 0}); it != end; ++it) {
            if (it->first.second < range.firstColumn || it->first.second > range.lastColumn)
                continue;
            const FormulaResult v = storedValue(it->first, it->second);
            if (v.kind != FormulaResult::Kind::Empty)
                visit(v);
        }
    }

private:
    /// A formula being visited, and how far the walk over the cells it refers to has gone.
    struct Frame {
        Sheet::Position at;
        const Formula* formula;
        std::size_t reference = 0;
        bool inReference = false;
        std::set<Sheet::Position>::const_iterator next{};
        bool refersToItself = false;
    };

    struct Visit {
        int index;
        int lowLink;
    };

    FormulaResult storedValue(const Sheet::Position& at, const Cell& cell) const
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
                else {
                    const auto known = results_.find(at);
                    return known != results_.end() ? known->second : FormulaResult::ofNumber(0);
                }
            },
            cell.content);
    }

    const Formula* formulaAt(const Sheet::Position& at) const
    {
        return std::get<std::shared_ptr<const Formula>>(cells_.at(at).content).get();
    }

    /// The next formula cell that the frame's formula refers to, if any is left.
    std::optional<Sheet::Position> nextDependency(Frame& frame) const
    {
        const std::vector<CellRange>& references = frame.formula->references();
        while (frame.reference < references.size()) {
            const CellRange& range = references[frame.reference];
            if (!frame.inReference) {
                frame.next = formulasByColumn_.lower_bound({range.firstColumn, range.firstRow});
                frame.inReference = true;
            }
            while (frame.next != formulasByColumn_.end() && frame.next->first <= range.lastColumn) {
                const auto [column, row] = *frame.next;
                // Outside the range's rows: on to its part of this column, or of the next.
                if (row < range.firstRow) {
                    frame.next = formulasByColumn_.lower_bound({column, range.firstRow});
                    continue;
                }
                if (row > range.lastRow) {
                    frame.next = formulasByColumn_.lower_bound({column + 1, range.firstRow});
                    continue;
                }
                ++frame.next;
                return Sheet::Position{row, column};
            }
            ++frame.reference;
            frame.inReference = false;
        }
        return std::nullopt;
    }

    void computeFrom(const Sheet::Position& root)
    {
        if (results_.count(root))
            return;
        std::vector<Frame> walk;
        std::vector<Sheet::Position> component;
        auto enter = [&](const Sheet::Position& at) {
            const int index = nextIndex_++;
            visits_[at] = Visit{index, index};
            component.push_back(at);
            walk.push_back(Frame{at, formulaAt(at)});
        };
        enter(root);
        while (!walk.empty()) {
            Frame& frame = walk.back();
            if (const auto dependency = nextDependency(frame)) {
                if (results_.count(*dependency))
                    continue;
                const auto seen = visits_.find(*dependency);
                if (seen == visits_.end()) {
                    enter(*dependency); // `frame` is not used after this
                    continue;
                }
                // Seen and not yet computed: on the walk's stack, so part of a cycle.
                if (*dependency == frame.at)
                    frame.refersToItself = true;
                Visit& visit = visits_.at(frame.at);
                visit.lowLink = std::min(visit.lowLink, seen->second.index);
                continue;
            }
            const Frame done = frame;
            walk.pop_back();
            const Visit visit = visits_.at(done.at);
            if (!walk.empty()) {
                Visit& parent = visits_.at(walk.back().at);
                parent.lowLink = std::min(parent.lowLink, visit.lowLink);
            }
            if (visit.lowLink != visit.index)
                continue;
            // `done` heads a component whose members sit on the stack above it;
            // everything outside it that they use is computed already.
            auto first = component.end();
            do
                --first;
            while (*first != done.at);
            const bool circular = component.end() - first > 1 || done.refersToItself;
            for (auto it = first; it != component.end(); ++it) {
                results_.emplace(*it,
                                 circular ? FormulaResult::ofNumber(0) : formulaAt(*it)->evaluate(*this));
            }
            component.erase(first, component.end());
        }
    }

    const std::map<Sheet::Position, Cell>& cells_;
    const std::set<Sheet::Position>& formulasByColumn_;
    std::map<Sheet::Position, FormulaResult> results_;
    std::map<Sheet::Position, Visit> visits_;
    int nextIndex_ = 0;
};

} // namespace

void Sheet::setContent(int row, int column, CellContent content)
{
    using FormulaContent = std::shared_ptr<const Formula>;
    auto it = cells_.find({row, column});
    if (std::holds_alternative<FormulaContent>(content))
        formulasByColumn_.insert({column, row});
    else if (it != cells_.end() && std::holds_alternative<FormulaContent>(it->second.content))
        formulasByColumn_.erase({column, row});
    if (it == cells_.end()) {
        if (std::holds_alternative<std::monostate>(content))
            return;
        it = cells_.emplace_hint(cells_.end(), Position{row, column}, Cell{});
    }
    it->second.content = std::move(content);
    dropIfUnused(it);
}

void Sheet::setQuotePrefix(int row, int column, bool quoted)
{
    auto it = cells_.find({row, column});
    if (it == cells_.end()) {
        if (!quoted)
            return;
        it = cells_.emplace(Position{row, column}, Cell{}).first;
    }
    if (formats_[it->second.formatId].quotePrefix.value_or(false) == quoted)
        return;
    CellFormat format = formats_[it->second.formatId];
    if (quoted)
        format.quotePrefix = true;
    else
        format.quotePrefix.reset();
    it->second.formatId = formatIdOf(format);
    dropIfUnused(it);
}

const Cell* Sheet::cellAt(int row, int column) const
{
    const auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

FormulaResult Sheet::valueAt(int row, int column) const
{
    const auto it = cells_.find({row, column});
    if (it == cells_.end())
        return {};
    Evaluation evaluation(cells_, formulasByColumn_);
    return evaluation.valueOf(it->first, it->second);
}

std::map<Sheet::Position, FormulaResult> Sheet::values() const
{
    // One evaluation for all: a formula that many others use is computed once.
    Evaluation evaluation(cells_, formulasByColumn_);
    std::map<Position, FormulaResult> out;
    for (const auto& [at, cell] : cells_)
        if (!cell.isBlank())
            out.emplace(at, evaluation.valueOf(at, cell));
    return out;
}

std::map<Sheet::Position, FormulaResult> Sheet::formulaValues() const
{
    Evaluation evaluation(cells_, formulasByColumn_);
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
    const auto [it, added] =
        formatIds_.try_emplace(std::move(key), static_cast<std::uint32_t>(formats_.size()));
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
