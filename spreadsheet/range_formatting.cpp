#include "spreadsheet/range_formatting.h"

namespace plataora::spreadsheet {

namespace {
// The built-in application keeps each formatted cell on its own; beyond this
// the memory it would take is out of proportion to any report.
constexpr std::int64_t kMaxCellsAtOnce = 1'000'000;
} // namespace

void RangeFormatting::checkSize() const
{
    if (!range_.wholeColumns && range_.cellCount() > kMaxCellsAtOnce)
        throw InvokeFailure{automation::status::exception,
                            "The range " + rangeName(range_) + " is too large for the built-in spreadsheet."};
}

void RangeFormatting::apply(const CellFormat& patch) const
{
    checkSize();
    sheet_->applyFormat(range_, patch);
}

} // namespace plataora::spreadsheet
