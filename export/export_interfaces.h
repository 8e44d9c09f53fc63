// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/message.h"

#include <string>
#include <string_view>

namespace plataora {

/// The summary records as the export walks them: first, next, count, and the
/// current record's fields by name. The window's summary query stands behind it.
class ExportDataset {
public:
    virtual ~ExportDataset() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual int recordCount() = 0;
    /// Null gives "".
    virtual std::string fieldAsText(std::string_view field) = 0;
    /// Null gives 0.
    virtual double fieldAsFloat(std::string_view field) = 0;
};

/// A person's base-norm hours, looked up by the name text exactly as the
/// summary gave it; 0 where the person has none.
class NormLookup {
public:
    virtual ~NormLookup() = default;
    virtual double normFor(const std::string& personName) = 0;
};

/// What the export needs of the window: a busy cursor and a plain message box.
class ExportUi {
public:
    virtual ~ExportUi() = default;
    virtual void setBusyCursor(bool busy) = 0;
    /// Shows the failure report, in the user's language where it is a sentence.
    virtual void showReport(const Message& report) = 0;
};

} // namespace plataora
