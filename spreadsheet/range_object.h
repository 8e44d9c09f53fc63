#pragma once

#include "spreadsheet/cell_range.h"
#include "spreadsheet/dispatch_object.h"
#include "spreadsheet/range_formatting.h"

namespace plataora::spreadsheet {

/// A rectangle of cells, or whole columns, of a worksheet.
class RangeObject final : public DispatchObject {
public:
    RangeObject(std::shared_ptr<Application> application, std::shared_ptr<Sheet> sheet, CellRange range);

    /// The whole columns Columns(index) means: a number from 1, or letters ("D", "B:D").
    static CellRange columnsFor(const Value& index);

protected:
    std::span<const Member> members() const override;
    Value get(DispId id, const Arguments& arguments) override;
    void put(DispId id, const Value& value) override;

private:
    Value value() const;
    void setValue(const Value& value);

    RangeFormatting formatting_;
};

} // namespace plataora::spreadsheet
