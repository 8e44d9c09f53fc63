// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/cell_range.h"
#include "spreadsheet/model/range_formatting.h"
#include "spreadsheet/objects/dispatch_object.h"

#include <span>
#include <vector>

namespace plataora::spreadsheet {

/// A rectangle of cells, or whole columns, of a worksheet; or several such areas.
class RangeObject final : public MemberTable<RangeObject> {
public:
    RangeObject(std::shared_ptr<Application> application, std::shared_ptr<Sheet> sheet, CellRange range);
    /// A range of several areas ("A2:G2,A5:G5"): formatted together; no value is put into it.
    RangeObject(std::shared_ptr<Application> application, std::shared_ptr<Sheet> sheet,
                std::vector<CellRange> areas);

    /// The whole columns Columns(index) means: a number from 1, or letters ("D", "B:D").
    static CellRange columnsFor(const Value& index);

    std::span<const Row> rows() const;

    /// The sheet and the areas the range stands for.
    const RangeFormatting& formatting() const { return formatting_; }

private:
    Value value(const Arguments&);
    void setValue(const Value& value);
    Value horizontalAlignment(const Arguments&);
    void setHorizontalAlignment(const Value& value);
    Value verticalAlignment(const Arguments&);
    void setVerticalAlignment(const Value& value);
    Value wrapText(const Arguments&);
    void setWrapText(const Value& value);
    Value font(const Arguments&);
    Value borders(const Arguments& arguments);
    Value interior(const Arguments&);
    Value columnWidth(const Arguments&);
    void setColumnWidth(const Value& value);
    Value numberFormat(const Arguments&);
    void setNumberFormat(const Value& value);
    void setAlignment(const Value& value, std::optional<int> CellFormat::*member,
                      std::string_view (*nameOf)(int), const char* property);

    RangeFormatting formatting_;
};

} // namespace plataora::spreadsheet
