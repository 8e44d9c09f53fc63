// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/message.h"
#include "spreadsheet/model/workbook.h"

#include <filesystem>
#include <optional>
#include <string>

namespace plataora::spreadsheet {

/// Writes a workbook as an .xlsx file with its computed formula results, so
/// that programs that do not compute on opening still show them.
class XlsxWriter {
public:
    /// `scratchFolder` takes the writer's temporary files.
    explicit XlsxWriter(std::filesystem::path scratchFolder) : scratch_(std::move(scratchFolder)) { }

    /// The reason the file was not written (no file is left then), or nothing
    /// where it was. Without `replace`, a file already there under the name
    /// stays as it is and the write fails.
    std::optional<Message> write(const Workbook& workbook, const std::filesystem::path& file,
                                 bool replace = true) const;

private:
    std::filesystem::path scratch_;
};

} // namespace plataora::spreadsheet
