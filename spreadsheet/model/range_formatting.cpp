// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/range_formatting.h"

#include "common/spreadsheet_limits.h"
#include "spreadsheet/model/model_error.h"

namespace plataora::spreadsheet {

void RangeFormatting::checkSize() const
{
    std::int64_t cells = 0;
    for (const CellRange& range : areas_) {
        if (!range.wholeColumns)
            cells += range.cellCount();
        if (cells > kMaxCellsFormattedAtOnce)
            throw ModelError{ModelError::Kind::refused,
                             "The range " + rangeName(range) + " is too large for the built-in spreadsheet."};
    }
}

void RangeFormatting::apply(const CellFormat& patch) const
{
    checkSize();
    for (const CellRange& range : areas_)
        sheet_->applyFormat(range, patch);
}

} // namespace plataora::spreadsheet
