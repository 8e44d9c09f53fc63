#pragma once

#include "automation/automation_types.h"

#include <string>

namespace plataora::spreadsheet {

/// A member call that fails with an automation status; invoke turns it into
/// the status it returns and the description it reports.
struct InvokeFailure {
    automation::HResult status;
    std::string description;
};

} // namespace plataora::spreadsheet
