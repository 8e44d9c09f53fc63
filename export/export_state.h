#pragma once

#include "automation/automation.h"

#include <cstdint>
#include <string>

namespace plataora {

/// The export's state, one instance for the whole process: the row cursor,
/// the current and previous summary records, and the spreadsheet objects in use.
/// Only the window thread touches it.
struct ExportState {
    std::int32_t recordIndex = 0;
    std::int32_t row = 0;
    std::int32_t groupStart = 0;
    std::string acronym;
    std::string postNumber;
    std::string postName;
    std::string personName;
    std::string displayName;
    std::string grade;
    std::string prevDisplayName;
    std::string prevGrade;
    std::string prevPersonName;
    // Double precision: the database's hours are exported as stored; single
    // precision would turn 1234567.89 into 1234567.88.
    double hours = 0;
    automation::AutomationObject application;
    automation::AutomationObject workbooks;
    automation::AutomationObject workbook;
    automation::AutomationObject worksheet;
    automation::AutomationObject bottomBorder;
    automation::AutomationObject column;
    automation::AutomationObject cell;
    automation::AutomationObject rowRange;
};

/// The one instance; its handles are released when the process ends.
ExportState& exportState();

/// Releases every handle the state holds (the window calls it before it goes,
/// while the automation runtime is still up).
void releaseExportHandles();

} // namespace plataora
