// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Systems without COM: no status texts of their own and no object registry,
// so every ProgID is answered by the classes registered in this process.
#include "automation/automation.h"

namespace plataora::automation {

HResult initializeForThisThread() { return status::ok; }

namespace platform {

std::string systemStatusText(HResult) { return {}; }

HResult createSystemObject(std::string_view, Ref<Dispatch>* object)
{
    if (object)
        *object = Ref<Dispatch>();
    return status::invalidClassString;
}

} // namespace platform

} // namespace plataora::automation
