// Any text typed into a cell after "=": the parser either refuses it with a
// reason or gives a formula whose written text is a fixed point (parsing it
// again gives the same text and the same result), and whose copies to other
// cells are formulas the parser reads.

#include "fuzz/fuzz_check.h"
#include "spreadsheet/model/formula.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace plataora::spreadsheet;

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string typed = "=" + std::string(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto formula = Formula::parse(typed, &problem);
    if (!formula) {
        FUZZ_CHECK(problem.starts_with("The formula is not valid: "));
        return 0;
    }
    const std::string& text = formula->text();
    FUZZ_CHECK(text.starts_with("="));

    std::string again;
    const auto reparsed = Formula::parse(text, &again);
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
        const auto copy = Formula::parse(*moved, &problem);
        // References that grow (A1 to A1001) may take a copy past the length limit.
        if (!copy) {
            FUZZ_CHECK(moved->size() > 8192);
            continue;
        }
        FUZZ_CHECK(copy->text() == *moved);
    }
    return 0;
}
