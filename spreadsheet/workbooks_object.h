#pragma once

#include "spreadsheet/dispatch_object.h"

namespace plataora::spreadsheet {

/// The Workbooks collection of the built-in application.
class WorkbooksObject final : public DispatchObject {
public:
    explicit WorkbooksObject(std::shared_ptr<Application> application);

    /// The workbook at a 1-based index or with a name; status::exception where none is.
    static Value item(const std::shared_ptr<Application>& application, const Value& index);

protected:
    std::span<const Member> members() const override;
    Value get(DispId id, const Arguments& arguments) override;
    Value call(DispId id, const Arguments& arguments) override;
};

} // namespace plataora::spreadsheet
