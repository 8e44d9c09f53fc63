// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Talks to the built-in application the way the export does: through the
// automation layer, by member names.

#include "automation/automation.h"
#include "spreadsheet/objects/builtin_application.h"

#include <string>
#include <string_view>

namespace plataora::spreadsheet::test {

using automation::AutomationObject;
using automation::HResult;
using automation::Value;

/// A fresh built-in application, as createObject("Excel.Application") gives it.
class ExcelSession {
public:
    ExcelSession();

    const AutomationObject& app() const { return app_; }
    /// The application's state, to look at without going through automation.
    Application& model() const;
    /// Workbooks.Add, then its first sheet.
    AutomationObject addWorkbookSheet();

private:
    AutomationObject app_;
};

Value get(const AutomationObject& target, std::string_view name);
Value get(const AutomationObject& target, std::string_view name, const Value& argument);
void put(const AutomationObject& target, std::string_view name, const Value& value);
/// A method call that keeps its result (callMethod drops it).
Value call(const AutomationObject& target, std::string_view name);

/// The status a late-bound call ends with: ok, or the status it raised.
template <class F>
HResult statusOf(F&& f)
{
    try {
        f();
        return automation::status::ok;
    } catch (const Error& e) {
        if (e.kind() != ErrorKind::Automation)
            throw;
        return e.automationStatus();
    }
}

/// The sheet dump of a worksheet object.
std::string dumpOf(const AutomationObject& worksheet);

} // namespace plataora::spreadsheet::test
