// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <vector>

namespace plataora::test {

/// The built-in spreadsheet in Excel's place, and the workbooks it hands over
/// recorded instead of opened with the desktop's program: a test looks at
/// what was handed over, and the workbooks' folders go with the record.
class HandedOverWorkbooks {
public:
    HandedOverWorkbooks();
    /// Puts the desktop's program back and removes the workbooks.
    ~HandedOverWorkbooks();
    HandedOverWorkbooks(const HandedOverWorkbooks&) = delete;
    HandedOverWorkbooks& operator=(const HandedOverWorkbooks&) = delete;

    /// Removes the workbooks handed over so far, with their folders.
    void forget();

    /// Each workbook handed over, in order.
    std::vector<std::filesystem::path> opened;
};

} // namespace plataora::test
