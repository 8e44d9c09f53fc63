#include "spreadsheet/hand_over.h"

#include "spreadsheet/application.h"
#include "spreadsheet/desktop.h"
#include "spreadsheet/file_name.h"
#include "spreadsheet/invoke_failure.h"
#include "spreadsheet/workbook_opener.h"
#include "spreadsheet/xlsx_writer.h"

namespace plataora::spreadsheet {

namespace status = automation::status;

std::filesystem::path handOver(const Application& application)
{
    const auto workbook = application.activeWorkbook();
    if (!workbook || workbook->sheets().empty())
        return {};

    const std::filesystem::path parent = desktop::temporaryFolder();
    std::string error;
    const auto folder = desktop::makePrivateFolder(parent, error);
    if (!folder)
        throw InvokeFailure{status::workbookNotSaved, "The workbook could not be saved in the folder \"" +
                                                          utf8FromPath(parent) + "\": " + error + "."};

    const std::filesystem::path file =
        *folder / pathFromUtf8(safeFileName(workbook->sheets().front()->name()) + ".xlsx");
    error = XlsxWriter(*folder).write(*workbook, file);
    if (!error.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
        throw InvokeFailure{status::workbookNotSaved, "The workbook could not be saved in the folder \"" +
                                                          utf8FromPath(*folder) + "\": " + error + "."};
    }

    error.clear();
    const WorkbookOpener open = currentWorkbookOpener();
    if (!open(file, error))
        throw InvokeFailure{status::workbookNotOpened, "The workbook was saved as \"" + utf8FromPath(file) +
                                                           "\", but no program could open it" +
                                                           (error.empty() ? "" : ": " + error) + "."};
    return file;
}

} // namespace plataora::spreadsheet
