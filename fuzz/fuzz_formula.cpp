// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Any text typed into a cell after "=": the parser either refuses it with a
// reason or gives a formula whose written text is a fixed point (parsing it
// again gives the same text and the same result), and whose copies to other
// cells are formulas the parser reads.
//
// The same input cut at each ";" is also a small sheet, A1 to D8 filled row by
// row, whose formulas refer to each other: computing it ends, a formula on a
// cycle of references shows 0, every other one shows what it computes from
// the values the sheet shows, and one cell asked for alone shows what it shows
// among all the others.

#include "common/error.h"
#include "fuzz/fuzz_check.h"
#include "spreadsheet/model/formula.h"
#include "spreadsheet/model/number_text.h"
#include "spreadsheet/model/sheet.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

using namespace plataora::spreadsheet;
using plataora::kMaxColumns;
using plataora::kMaxRows;

namespace {

/// A formula as the parser reads it, or the reason it refuses it.
struct Parsed {
    std::shared_ptr<const Formula> formula;
    std::string problem;
};

Parsed parsed(const std::string& text)
{
    try {
        return {Formula::parse(text), {}};
    } catch (const plataora::Error& e) {
        return {nullptr, e.message()};
    }
}

/// A few fixed cells: numbers, a text, a number as text, a truth value and an error.
class FixedCells final : public CellSource {
public:
    FormulaResult valueAt(int row, int column) override
    {
        if (row > 4 || column > 3)
            return {};
        switch ((row * 3 + column) % 6) {
        case 0: return FormulaResult::ofNumber(row * 1.5 - column);
        case 1: return FormulaResult::ofText("ore");
        case 2: return FormulaResult::ofText(" 2.5 ");
        case 3: return FormulaResult::ofBoolean(true);
        case 4: return FormulaResult::ofNumber(-0.25);
        default: return row == 4 ? FormulaResult::ofError("#DIV/0!") : FormulaResult{};
        }
    }
    void forEachValueIn(const CellRange& range,
                        const std::function<void(const FormulaResult&)>& visit) override
    {
        FUZZ_CHECK(range.firstRow >= 1 && range.firstRow <= range.lastRow && range.lastRow <= kMaxRows);
        FUZZ_CHECK(range.firstColumn >= 1 && range.firstColumn <= range.lastColumn
                   && range.lastColumn <= kMaxColumns);
        for (int row = range.firstRow; row <= std::min(range.lastRow, 4); ++row)
            for (int column = range.firstColumn; column <= std::min(range.lastColumn, 3); ++column)
                if (const FormulaResult v = valueAt(row, column); v.kind != FormulaResult::Kind::Empty)
                    visit(v);
    }
};

bool sameResult(const FormulaResult& a, const FormulaResult& b)
{
    return a.kind == b.kind && a.text == b.text
        && (a.number == b.number || (std::isnan(a.number) && std::isnan(b.number)));
}

/// The values a sheet shows, as a formula would read them.
class ShownValues final : public CellSource {
public:
    explicit ShownValues(const std::map<Sheet::Position, FormulaResult>& values) : values_(values) { }
    FormulaResult valueAt(int row, int column) override
    {
        const auto it = values_.find({row, column});
        return it == values_.end() ? FormulaResult{} : it->second;
    }
    void forEachValueIn(const CellRange& range,
                        const std::function<void(const FormulaResult&)>& visit) override
    {
        for (const auto& [at, value] : values_)
            if (range.contains(at.first, at.second) && value.kind != FormulaResult::Kind::Empty)
                visit(value);
    }

private:
    const std::map<Sheet::Position, FormulaResult>& values_;
};

void checkSheet(std::string_view input)
{
    constexpr int kColumns = 4;
    constexpr int kCells = 32;
    Sheet sheet("Sheet1");
    std::map<Sheet::Position, std::shared_ptr<const Formula>> formulas;
    int index = 0;
    for (std::size_t start = 0; start <= input.size() && index < kCells; ++index) {
        const std::size_t end = std::min(input.find(';', start), input.size());
        const std::string piece(input.substr(start, end - start));
        start = end + 1;
        const Sheet::Position at{index / kColumns + 1, index % kColumns + 1};
        if (auto formula = parsed("=" + piece).formula) {
            formulas.emplace(at, formula);
            sheet.setContent(at.first, at.second, std::move(formula));
        } else if (const auto number = parseNumberText(piece)) {
            sheet.setContent(at.first, at.second, *number);
        } else {
            sheet.setContent(at.first, at.second, piece);
        }
    }

    // Which formulas each one reads, worked out here the plain way.
    std::map<Sheet::Position, std::set<Sheet::Position>> reads;
    for (const auto& [from, formula] : formulas)
        for (const CellRange& range : formula->references())
            for (const auto& [at, other] : formulas)
                if (range.contains(at.first, at.second))
                    reads[from].insert(at);
    auto onCycle = [&](const Sheet::Position& from) {
        std::set<Sheet::Position> seen;
        std::vector<Sheet::Position> next(reads[from].begin(), reads[from].end());
        while (!next.empty()) {
            const Sheet::Position at = next.back();
            next.pop_back();
            if (at == from)
                return true;
            if (seen.insert(at).second)
                next.insert(next.end(), reads[at].begin(), reads[at].end());
        }
        return false;
    };

    const auto values = sheet.values();
    const auto formulaValues = sheet.formulaValues();
    FUZZ_CHECK(formulaValues.size() == formulas.size());
    ShownValues shown(values);
    for (const auto& [at, formula] : formulas) {
        const FormulaResult& value = values.at(at);
        FUZZ_CHECK(sameResult(formulaValues.at(at), value));
        if (onCycle(at))
            FUZZ_CHECK(sameResult(value, FormulaResult::ofNumber(0)));
        else
            FUZZ_CHECK(sameResult(value, formula->evaluate(shown)));
    }
    for (const auto& [at, value] : values)
        FUZZ_CHECK(sameResult(sheet.valueAt(at.first, at.second), value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    checkSheet(input);
    const std::string typed = "=" + input;
    const auto [formula, problem] = parsed(typed);
    if (!formula) {
        FUZZ_CHECK(problem.starts_with("The formula is not valid: "));
        return 0;
    }
    const std::string& text = formula->text();
    FUZZ_CHECK(text.starts_with("="));

    const auto reparsed = parsed(text).formula;
    FUZZ_CHECK(reparsed != nullptr);
    FUZZ_CHECK(reparsed->text() == text);

    FixedCells cells;
    const FormulaResult result = formula->evaluate(cells);
    FUZZ_CHECK(result.kind != FormulaResult::Kind::Empty);
    if (result.kind == FormulaResult::Kind::Number)
        FUZZ_CHECK(std::isfinite(result.number));
    FUZZ_CHECK(sameResult(result, reparsed->evaluate(cells)));

    FUZZ_CHECK(formula->shiftedText(0, 0) == text);
    // Copies down, right, up and left; each one the parser must read back unchanged.
    const int shifts[][2] = {{1, 0}, {0, 1}, {-1, -1}, {1000, 20}, {-kMaxRows, 0}, {kMaxRows, kMaxColumns}};
    for (const auto& shift : shifts) {
        const auto moved = formula->shiftedText(shift[0], shift[1]);
        if (!moved)
            continue;
        const auto copy = parsed(*moved).formula;
        // References that grow (A1 to A1001) may take a copy past the length limit.
        if (!copy) {
            FUZZ_CHECK(moved->size() > 8192);
            continue;
        }
        FUZZ_CHECK(copy->text() == *moved);
    }
    return 0;
}
