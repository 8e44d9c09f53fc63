#pragma once

#include "spreadsheet/dispatch_object.h"

namespace plataora::spreadsheet {

/// The automation face of the built-in application ("Excel.Application").
class ApplicationObject final : public DispatchObject {
public:
    explicit ApplicationObject(std::shared_ptr<Application> application);

protected:
    std::span<const Member> members() const override;
    Value get(DispId id, const Arguments& arguments) override;
    void put(DispId id, const Value& value) override;
};

} // namespace plataora::spreadsheet
