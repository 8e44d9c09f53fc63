#pragma once

#include "spreadsheet/dispatch_object.h"

namespace plataora::spreadsheet {

class Sheet;
class Workbook;

/// One worksheet of a workbook of the built-in application.
class WorksheetObject final : public DispatchObject {
public:
    WorksheetObject(std::shared_ptr<Application> application, std::shared_ptr<Workbook> workbook,
                    std::shared_ptr<Sheet> sheet);

    const std::shared_ptr<Sheet>& sheet() const { return sheet_; }

protected:
    std::span<const Member> members() const override;
    Value get(DispId id, const Arguments& arguments) override;
    void put(DispId id, const Value& value) override;

private:
    std::shared_ptr<Workbook> workbook_;
    std::shared_ptr<Sheet> sheet_;
};

} // namespace plataora::spreadsheet
