// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/cell_format.h"
#include "spreadsheet/model/cell_range.h"
#include "spreadsheet/model/sheet.h"

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace plataora::spreadsheet {

/// Reads and sets formatting over a range of one or more areas ("A2:G2,A5:G5"),
/// for Range and the Font, Borders and Interior objects it hands out.
class RangeFormatting {
public:
    RangeFormatting(std::shared_ptr<Sheet> sheet, CellRange range) : sheet_(std::move(sheet)), areas_{range}
    { }
    /// `areas` holds at least one.
    RangeFormatting(std::shared_ptr<Sheet> sheet, std::vector<CellRange> areas)
        : sheet_(std::move(sheet)), areas_(std::move(areas))
    { }

    const std::shared_ptr<Sheet>& sheet() const { return sheet_; }
    /// The first area, which is the whole range where it has one.
    const CellRange& range() const { return areas_.front(); }
    const std::vector<CellRange>& areas() const { return areas_; }

    /// Refuses a range of cells too large to hold one by one (whole columns are fine).
    void checkSize() const;
    void apply(const CellFormat& patch) const;

    /// The property's value where every cell of the range shows the same, else none.
    template <class T>
    std::optional<T> uniform(std::optional<T> CellFormat::*member, const T& fallback) const
    {
        checkSize();
        std::optional<T> seen;
        bool mixed = false;
        auto see = [&](const T& v) {
            if (!seen)
                seen = v;
            else if (!(*seen == v))
                mixed = true;
        };
        for (const CellRange& range : areas_) {
            if (range.wholeColumns) {
                for (int c = range.firstColumn; c <= range.lastColumn && !mixed; ++c)
                    see((sheet_->effectiveFormat(0, c).*member).value_or(fallback)); // row 0 holds no cells
                for (const auto& [at, cell] : sheet_->cells())
                    if (range.contains(at.first, at.second))
                        see((sheet_->effectiveFormat(at.first, at.second).*member).value_or(fallback));
            } else {
                for (int r = range.firstRow; r <= range.lastRow && !mixed; ++r)
                    for (int c = range.firstColumn; c <= range.lastColumn && !mixed; ++c)
                        see((sheet_->effectiveFormat(r, c).*member).value_or(fallback));
            }
        }
        return mixed ? std::nullopt : seen;
    }

private:
    std::shared_ptr<Sheet> sheet_;
    std::vector<CellRange> areas_;
};

} // namespace plataora::spreadsheet
