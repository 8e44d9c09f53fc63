// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "automation/automation_types.h"
#include "common/error.h"

#include <source_location>
#include <string>

namespace plataora::spreadsheet {

/// A member call that fails with an automation status; invoke turns it into
/// the status it returns and the description (the message) it reports.
class InvokeFailure : public Error {
public:
    InvokeFailure(automation::HResult status, Message description,
                  std::source_location where = std::source_location::current())
        : Error(std::move(description), where), status_(status)
    { }

    automation::HResult status() const noexcept { return status_; }
    const char* typeName() const noexcept override { return "InvokeFailure"; }

private:
    automation::HResult status_;
};

} // namespace plataora::spreadsheet
