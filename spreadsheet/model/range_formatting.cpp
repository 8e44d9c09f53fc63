#include "spreadsheet/model/range_formatting.h"

#include "spreadsheet/model/model_error.h"

namespace plataora::spreadsheet {

namespace {
// The built-in application keeps each formatted cell on its own; beyond this
// the memory it would take is out of proportion to any report.
constexpr std::int64_t kMaxCellsAtOnce = 1'000'000;
} // namespace

void RangeFormatting::checkSize() const
{
    if (!range_.wholeColumns && range_.cellCount() > kMaxCellsAtOnce)
        throw ModelError{ModelError::Kind::refused,
                         "The range " + rangeName(range_) + " is too large for the built-in spreadsheet."};
}

void RangeFormatting::apply(const CellFormat& patch) const
{
    checkSize();
    sheet_->applyFormat(range_, patch);
}

} // namespace plataora::spreadsheet
