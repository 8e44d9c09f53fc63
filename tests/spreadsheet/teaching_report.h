// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "excel_session.h"

#include <string>

namespace plataora::spreadsheet::test {

/// Fills the sheet the way the export lays out a teaching-load report:
/// formatted headings, column formats, data rows and a total row of sums.
void writeTeachingReport(const ExcelSession& excel, const AutomationObject& sheet);

/// The sheet dump of that report.
std::string teachingReportDump();

} // namespace plataora::spreadsheet::test
