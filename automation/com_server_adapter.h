#pragma once

// Windows only: the automation vocabulary over real COM, both ways. A client
// sees a COM object as one of our Dispatch objects; a server shows one of our
// Dispatch objects to COM as a real IDispatch. Values cross as VARIANTs.

#include "automation/automation_types.h"

#include <cstddef>
#include <string>
#include <string_view>

#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h first: the other Windows headers rely on what it defines.
#include <windows.h>

#include <ole2.h>
#include <oleauto.h>

namespace plataora::automation::com {

/// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::wstring wideFromUtf8(std::string_view text);
/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string utf8FromWide(const wchar_t* text, std::size_t length);

/// One of our Dispatch objects over a real IDispatch, which it holds counted.
Ref<Dispatch> wrapDispatch(IDispatch* object);
/// The real IDispatch behind a wrapped object (not counted); null for our own objects.
IDispatch* comObjectOf(Dispatch* object);

/// A real IDispatch serving one of our objects (a new counted reference).
IDispatch* serveDispatch(Dispatch* object);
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

/// Fills `out`, which holds nothing, with the value; status::badVarType where VARIANT cannot say it.
HResult toVariant(const Value& value, VARIANT* out);
/// The value a VARIANT holds, by-reference forms followed and narrow integers
/// widened to VT_I4 / VT_UI4; status::badVarType for types the export never uses.
HResult fromVariant(const VARIANT& variant, Value* out);

} // namespace plataora::automation::com
