// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The main window driven offscreen as a user drives it, for the programs that
// measure or draw it and for the test that keeps them honest: the built-in
// spreadsheet stands in for the real one, the message boxes print instead of
// waiting for a click, and a handed-over workbook is recorded instead of opened.

#include "app/Unit1.h"
#include "app/message_boxes.h"

#include <QDir>

#include <filesystem>
#include <memory>
#include <string>

namespace plataora::tools {

class WindowDriver : private app::MessageBoxes {
public:
    /// Messages go to standard error after `program` and a colon.
    WindowDriver(const QDir& workingDirectory, std::string program);
    ~WindowDriver() override;
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    TForm1& form() { return *form_; }

    /// Clicks "Actualizeaza Raportarea".
    void refresh();
    /// Clicks "Exporta in EXCEL".
    void exportSummary();

    /// The workbook handed over last; empty before any.
    const std::filesystem::path& written() const { return written_; }
    /// Whether a message box was shown (an error or a report).
    bool reported() const { return reported_; }

private:
    void showError(const QString& text) override;
    void showPlain(const QString& text) override;

    std::string program_;
    std::filesystem::path written_;
    bool reported_ = false;
    std::unique_ptr<TForm1> form_;
};

} // namespace plataora::tools
