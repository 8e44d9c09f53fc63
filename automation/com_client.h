// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Windows only: the program's side of COM. An object that the system's
// registry makes for a ProgID, seen as one of our Dispatch objects, whose calls
// go through the real IDispatch::Invoke.

#include "automation/com_variant.h"

#include <string_view>

namespace plataora::automation::com {

/// A new instance of the class registered for the ProgID, in process or out of it.
HResult createInstance(std::string_view progId, Ref<Dispatch>* object);

/// One of our Dispatch objects over a real IDispatch, which it holds counted.
Ref<Dispatch> wrapDispatch(IDispatch* object);
/// The real IDispatch behind a wrapped object (not counted); null for our own objects.
IDispatch* comObjectOf(Dispatch* object);

/// One of our Unknown objects over a real IUnknown, which it holds counted.
Ref<Unknown> wrapUnknown(IUnknown* object);
/// The real IUnknown behind a wrapped object (not counted); null for our own objects.
IUnknown* comUnknownOf(Unknown* object);

} // namespace plataora::automation::com
