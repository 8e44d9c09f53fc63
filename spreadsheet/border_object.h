#pragma once

#include "spreadsheet/dispatch_object.h"
#include "spreadsheet/range_formatting.h"

namespace plataora::spreadsheet {

/// One edge of a range's borders (Borders(xlEdgeBottom)).
class BorderObject final : public DispatchObject {
public:
    BorderObject(std::shared_ptr<Application> application, RangeFormatting formatting, int edge);

    /// The edge an index names (7 left, 8 top, 9 bottom, 10 right); status::exception for others.
    static int edgeFor(const Value& index);

protected:
    std::span<const Member> members() const override;
    Value get(DispId id, const Arguments& arguments) override;
    void put(DispId id, const Value& value) override;

private:
    std::optional<int> CellFormat::*edgeMember() const;

    RangeFormatting formatting_;
    int edge_;
};

} // namespace plataora::spreadsheet
