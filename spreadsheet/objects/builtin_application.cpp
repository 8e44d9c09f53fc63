// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/objects/builtin_application.h"

#include "automation/automation.h"
#include "spreadsheet/objects/application_object.h"
#include "spreadsheet/objects/worksheet_object.h"

namespace plataora::spreadsheet {

void registerBuiltInApplication()
{
    automation::registerClass("Excel.Application", [] {
        return automation::Ref<automation::Dispatch>::adopt(
            new ApplicationObject(std::make_shared<Application>()));
    });
}

std::shared_ptr<Application> builtInApplicationOf(automation::Dispatch* object)
{
    const auto* ours = dynamic_cast<DispatchObject*>(object);
    return ours ? ours->application() : nullptr;
}

std::shared_ptr<Sheet> builtInSheetOf(automation::Dispatch* worksheet)
{
    const auto* ours = dynamic_cast<WorksheetObject*>(worksheet);
    return ours ? ours->sheet() : nullptr;
}

std::size_t liveBuiltInObjects() { return DispatchObject::liveCount(); }

} // namespace plataora::spreadsheet
