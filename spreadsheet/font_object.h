#pragma once

#include "spreadsheet/dispatch_object.h"
#include "spreadsheet/range_formatting.h"

namespace plataora::spreadsheet {

/// The font of a range.
class FontObject final : public DispatchObject {
public:
    FontObject(std::shared_ptr<Application> application, RangeFormatting formatting);

protected:
    std::span<const Member> members() const override;
    Value get(DispId id, const Arguments& arguments) override;
    void put(DispId id, const Value& value) override;

private:
    RangeFormatting formatting_;
};

} // namespace plataora::spreadsheet
