// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/hand_over/hand_over.h"

#include "common/text_encoding.h"
#include "spreadsheet/hand_over/desktop.h"
#include "spreadsheet/hand_over/file_name.h"
#include "spreadsheet/hand_over/workbook_opener.h"
#include "spreadsheet/hand_over/xlsx_writer.h"
#include "spreadsheet/model/application.h"

namespace plataora::spreadsheet {

namespace {

std::optional<SaveDestination>& saveDestination()
{
    static std::optional<SaveDestination> destination;
    return destination;
}

std::filesystem::path saveAs(const Workbook& workbook, const SaveDestination& destination)
{
    const Sentence notSaved = translatable("Spreadsheet", "The workbook could not be saved as \"%1\": %2.");
    const std::string shown = utf8FromPath(destination.file);
    // The writer's own scratch files go to a folder of the run's own, which
    // the user's folder need not have room or rights for; only the workbook
    // itself is made beside its destination, to be renamed into place.
    std::filesystem::path scratch;
    try {
        scratch = desktop::makePrivateFolder(desktop::temporaryFolder());
    } catch (const Error& reason) {
        throw Error(ErrorKind::WorkbookNotSaved, Message(notSaved, shown, reason.text()));
    }
    const auto problem = XlsxWriter(scratch).write(workbook, destination.file, destination.replace);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (problem)
        throw Error(ErrorKind::WorkbookNotSaved, Message(notSaved, shown, *problem));
    return destination.file;
}

} // namespace

void setSaveDestination(std::optional<SaveDestination> destination)
{
    saveDestination() = std::move(destination);
}

std::filesystem::path handOver(const Application& application)
{
    const auto workbook = application.activeWorkbook();
    if (!workbook || workbook->sheets().empty())
        return {};
    if (const auto& destination = saveDestination())
        return saveAs(*workbook, *destination);

    const std::filesystem::path parent = desktop::temporaryFolder();
    const Sentence notSaved =
        translatable("Spreadsheet", "The workbook could not be saved in the folder \"%1\": %2.");
    std::filesystem::path folder;
    try {
        folder = desktop::makePrivateFolder(parent);
    } catch (const Error& reason) {
        throw Error(ErrorKind::WorkbookNotSaved, Message(notSaved, utf8FromPath(parent), reason.text()));
    }

    const std::filesystem::path file =
        folder / pathFromUtf8(safeFileName(workbook->sheets().front()->name()) + ".xlsx");
    if (const auto problem = XlsxWriter(folder).write(*workbook, file)) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        throw Error(ErrorKind::WorkbookNotSaved, Message(notSaved, utf8FromPath(folder), *problem));
    }

    try {
        openWorkbook(file);
    } catch (const Error& reason) {
        throw Error(
            ErrorKind::WorkbookNotOpened,
            reason.text().empty()
                ? Message(translatable("Spreadsheet",
                                       "The workbook was saved as \"%1\", but no program could open it."),
                          utf8FromPath(file))
                : Message(translatable("Spreadsheet",
                                       "The workbook was saved as \"%1\", but no program "
                                       "could open it: %2."),
                          utf8FromPath(file), reason.text()));
    }
    return file;
}

} // namespace plataora::spreadsheet
