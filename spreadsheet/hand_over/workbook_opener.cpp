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

bool openWorkbook(const std::filesystem::path& file, Message& error)
{
    WorkbookOpener opener;
    {
        std::lock_guard lock(openerMutex());
        opener = openerSlot();
    }
    if (!opener)
        return desktop::openWithDesktopProgram(file, error);
    std::string reason;
    const bool opened = opener(file, reason);
    error = Message(std::move(reason));
    return opened;
}

} // namespace plataora::spreadsheet
