// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "spreadsheet/model/sheet.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plataora::spreadsheet {

/// A workbook: its name and its sheets, whose names it keeps valid and unique.
class Workbook {
public:
    Workbook(std::string name, int sheetCount);

    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<Sheet>>& sheets() const { return sheets_; }
    /// The sheet with this name, compared without regard to case; null where there is none.
    std::shared_ptr<Sheet> sheetNamed(std::string_view name) const;
    /// Renames the sheet; the reason it cannot, or nothing where it was renamed.
    std::optional<std::string> rename(Sheet& sheet, std::string name);

private:
    std::string name_;
    std::vector<std::shared_ptr<Sheet>> sheets_;
};

} // namespace plataora::spreadsheet
