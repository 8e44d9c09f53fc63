// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/model/range_formatting.h"

#include "automation/spreadsheet_limits.h"
#include "spreadsheet/model/model_error.h"

namespace plataora::spreadsheet {

void RangeFormatting::checkSize() const
{
    if (!range_.wholeColumns && range_.cellCount() > kMaxCellsFormattedAtOnce)
        throw ModelError{ModelError::Kind::refused,
                         "The range " + rangeName(range_) + " is too large for the built-in spreadsheet."};
}

void RangeFormatting::apply(const CellFormat& patch) const
{
    checkSize();
    sheet_->applyFormat(range_, patch);
}

} // namespace plataora::spreadsheet
