// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/range_formatting.h"

#include "common/error.h"
#include "common/spreadsheet_limits.h"

namespace plataora::spreadsheet {

void RangeFormatting::checkSize() const
{
    std::int64_t cells = 0;
    for (const CellRange& range : areas_) {
        if (!range.wholeColumns)
            cells += range.cellCount();
        if (cells > kMaxCellsFormattedAtOnce)
            // The spreadsheet's own refusal: its objects answer it as one.
            throw Error("The range " + rangeName(range) + " is too large for the built-in spreadsheet.");
    }
}

void RangeFormatting::apply(const CellFormat& patch) const
{
    checkSize();
    for (const CellRange& range : areas_)
        sheet_->applyFormat(range, patch);
}

} // namespace plataora::spreadsheet
