#include "export/export_state.h"

namespace plataora {

ExportState& exportState()
{
    static ExportState state;
    return state;
}

void releaseExportHandles()
{
    ExportState& s = exportState();
    s.rowRange.clear();
    s.cell.clear();
    s.column.clear();
    s.bottomBorder.clear();
    s.worksheet.clear();
    s.workbook.clear();
    s.workbooks.clear();
    s.application.clear();
}

} // namespace plataora
