// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Windows only: the server's side of COM. One of our Dispatch objects (the
// built-in spreadsheet's) shown to COM as a real IDispatch, whose calls reach
// the object's own dispatch.

#include "automation/com_variant.h"

#include <cstddef>

namespace plataora::automation::com {

/// A real IDispatch serving one of our objects (a new counted reference).
IDispatch* serveDispatch(Dispatch* object);
/// Our object behind a served IDispatch that came back to us (not counted); null for any other object.
Dispatch* servedObjectOf(IUnknown* object);
/// How many served objects are alive in this process.
std::size_t liveServedObjects();
/// What a server runs before each call it serves and after its last served object goes;
/// and with the locale of each name lookup and call, as the client passed it.
struct ServerHooks {
    void (*beforeCall)() = nullptr;
    void (*lastObjectReleased)() = nullptr;
    void (*calledWithLocale)(Lcid locale) = nullptr;
};
void setServerHooks(ServerHooks hooks);

} // namespace plataora::automation::com
