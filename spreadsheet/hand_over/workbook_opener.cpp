// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/hand_over/workbook_opener.h"

#include "spreadsheet/hand_over/desktop.h"

#include <mutex>

namespace plataora::spreadsheet {

namespace {

std::mutex& openerMutex()
{
    static std::mutex m;
    return m;
}

WorkbookOpener& openerSlot()
{
    static WorkbookOpener opener;
    return opener;
}

} // namespace

void setWorkbookOpener(WorkbookOpener opener)
{
    std::lock_guard lock(openerMutex());
    openerSlot() = std::move(opener);
}

void openWorkbook(const std::filesystem::path& file)
{
    WorkbookOpener opener;
    {
        std::lock_guard lock(openerMutex());
        opener = openerSlot();
    }
    if (opener)
        opener(file);
    else
        desktop::openWithDesktopProgram(file);
}

} // namespace plataora::spreadsheet
