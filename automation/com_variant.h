// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Windows only: values crossing COM. Our automation values as VARIANTs and
// back, texts as BSTRs (UTF-16) and back. A Dispatch value crosses as the real
// IDispatch behind it where it wraps one (com_client.h), else as one of ours
// served to COM (com_server_adapter.h), so an object keeps its identity both ways.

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
/// A new BSTR holding the text; null (which COM reads as empty) for an empty text.
BSTR bstrFromUtf8(const std::string& text);

/// Fills `out`, which holds nothing, with the value; status::badVarType where VARIANT cannot say it.
HResult toVariant(const Value& value, VARIANT* out);
/// The value a VARIANT holds, by-reference forms followed and narrow integers
/// widened to VT_I4 / VT_UI4; status::badVarType for types the export never uses.
HResult fromVariant(const VARIANT& variant, Value* out);

} // namespace plataora::automation::com
