#pragma once

#include "spreadsheet/dispatch_object.h"

namespace plataora::spreadsheet {

class Workbook;

/// One workbook of the built-in application.
class WorkbookObject final : public DispatchObject {
public:
    WorkbookObject(std::shared_ptr<Application> application, std::shared_ptr<Workbook> workbook);

protected:
    std::span<const Member> members() const override;
    Value get(DispId id, const Arguments& arguments) override;

private:
    std::shared_ptr<Workbook> workbook_;
};

} // namespace plataora::spreadsheet
