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
    }

    /// Takes every property `over` sets.
    void overlay(const CellFormat& over);
    /// Forgets every property `patch` sets, so that the level below shows through.
    void clearPropertiesOf(const CellFormat& patch);
    bool empty() const;
    /// The properties that differ from the defaults, as " bold halign=center ...".
    std::string describe() const;

    friend bool operator==(const CellFormat&, const CellFormat&) = default;
};

} // namespace plataora::spreadsheet
