// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plataora::spreadsheet {

/// The formatting a column or a cell sets; a property left unset comes from
/// the level below (cell over column over the spreadsheet's defaults).
struct CellFormat {
    std::optional<int> horizontalAlignment;
    std::optional<int> verticalAlignment;
    std::optional<bool> wrapText;
    std::optional<bool> bold;
    std::optional<int> borderLeft;
    std::optional<int> borderTop;
    std::optional<int> borderBottom;
    std::optional<int> borderRight;
    std::optional<std::uint32_t> fillColor; // BGR, as Interior.Color takes it
    std::optional<std::string> numberFormat;
    /// The text was typed after an apostrophe, which keeps it a text as it
    /// stands (a cell's own, never a column's).
    std::optional<bool> quotePrefix;

    /// Calls f with a pointer to each member, so every operation covers them all.
    template <class F>
    static void forEachProperty(F&& f)
    {
        f(&CellFormat::horizontalAlignment);
        f(&CellFormat::verticalAlignment);
        f(&CellFormat::wrapText);
        f(&CellFormat::bold);
        f(&CellFormat::borderLeft);
        f(&CellFormat::borderTop);
        f(&CellFormat::borderBottom);
        f(&CellFormat::borderRight);
        f(&CellFormat::fillColor);
        f(&CellFormat::numberFormat);
        f(&CellFormat::quotePrefix);
    }

    /// Takes every property `over` sets.
    void overlay(const CellFormat& over);
    /// Forgets every property `patch` sets, so that the level below shows through.
    void clearPropertiesOf(const CellFormat& patch);
    bool empty() const;
    /// The properties that differ from the defaults, as " quote-prefix halign=center bold ...".
    std::string describe() const;

    friend bool operator==(const CellFormat&, const CellFormat&) = default;
};

} // namespace plataora::spreadsheet
