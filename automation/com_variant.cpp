// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "automation/com_variant.h"

#include "automation/com_client.h"
#include "automation/com_server_adapter.h"
#include "common/text_encoding.h"

#include <vector>

namespace plataora::automation::com {

// Windows' wchar_t is a UTF-16 code unit: the conversions are the common ones.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring wideFromUtf8(std::string_view text)
{
    const std::u16string wide = utf16FromUtf8(text);
    return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
}

std::string utf8FromWide(const wchar_t* text, std::size_t length)
{
    if (!text || length == 0)
        return {};
    return utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

BSTR bstrFromUtf8(const std::string& text)
{
    if (text.empty())
        return nullptr;
    const std::wstring wide = wideFromUtf8(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

namespace {

// SAFEARRAY's data is laid out with the leftmost dimension varying fastest
// (SafeArrayCreate's rgsabound[0] is the leftmost): element (row, column) of a
// rows x columns array lies at (column - 1) * rows + (row - 1). Excel's
// Range.Value gives and takes its arrays as (row, column), both from 1.
HResult arrayToVariant(const ValueArray& array, VARIANT* out)
{
    SAFEARRAYBOUND bounds[2];
    bounds[0].lLbound = 1;
    bounds[0].cElements = static_cast<ULONG>(array.rows);
    bounds[1].lLbound = 1;
    bounds[1].cElements = static_cast<ULONG>(array.columns);
    SAFEARRAY* made = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (!made)
        return status::outOfMemory;
    VARIANT* data = nullptr;
    HRESULT hr = SafeArrayAccessData(made, reinterpret_cast<void**>(&data));
    for (int c = 1; SUCCEEDED(hr) && c <= array.columns; ++c)
        for (int r = 1; SUCCEEDED(hr) && r <= array.rows; ++r) {
            VARIANT& element = data[static_cast<std::size_t>(c - 1) * array.rows + (r - 1)];
            const Value& value = array.at(r, c);
            // An array in an array is not an element Excel takes.
            hr = value.type() == VarType::Array ? status::badVarType : toVariant(value, &element);
        }
    if (data)
        SafeArrayUnaccessData(made);
    if (FAILED(hr)) {
        SafeArrayDestroy(made);
        return hr;
    }
    V_VT(out) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(out) = made;
    return status::ok;
}

// One dimension is taken as one row, as Excel takes it (a VBA array of one
// dimension fills a row of cells); two as (row, column); whatever the lower bounds.
HResult arrayFromVariant(SAFEARRAY* array, Value* out)
{
    if (!array)
        return status::pointer;
    const UINT dimensions = SafeArrayGetDim(array);
    if (dimensions != 1 && dimensions != 2)
        return status::badVarType;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    const LONG first = upper - lower + 1;
    LONG second = 1;
    if (dimensions == 2) {
        SafeArrayGetLBound(array, 2, &lower);
        SafeArrayGetUBound(array, 2, &upper);
        second = upper - lower + 1;
    }
    if (first < 0 || second < 0)
        return status::badVarType;
    const int rows = dimensions == 1 ? 1 : static_cast<int>(first);
    const int columns = dimensions == 1 ? static_cast<int>(first) : static_cast<int>(second);
    std::vector<Value> elements(static_cast<std::size_t>(rows) * columns);
    VARIANT* data = nullptr;
    HRESULT hr = SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    if (FAILED(hr))
        return hr;
    for (int c = 0; SUCCEEDED(hr) && c < columns; ++c)
        for (int r = 0; SUCCEEDED(hr) && r < rows; ++r) {
            const VARIANT& element = data[static_cast<std::size_t>(c) * rows + r];
            hr = (V_VT(&element) & VT_ARRAY) ? status::badVarType
                                             : fromVariant(element, &elements[std::size_t(r) * columns + c]);
        }
    SafeArrayUnaccessData(array);
    if (FAILED(hr))
        return hr;
    *out = Value::array(rows, columns, std::move(elements));
    return status::ok;
}

} // namespace

HResult toVariant(const Value& value, VARIANT* out)
{
    if (!out)
        return status::pointer;
    VariantInit(out);
    switch (value.type()) {
    case VarType::Empty: return status::ok;
    case VarType::Null: V_VT(out) = VT_NULL; return status::ok;
    case VarType::I4:
        V_VT(out) = VT_I4;
        V_I4(out) = value.asI4();
        return status::ok;
    case VarType::UI4:
        V_VT(out) = VT_UI4;
        V_UI4(out) = value.asUI4();
        return status::ok;
    case VarType::R4:
        V_VT(out) = VT_R4;
        V_R4(out) = value.asR4();
        return status::ok;
    case VarType::R8:
        V_VT(out) = VT_R8;
        V_R8(out) = value.asR8();
        return status::ok;
    case VarType::Bool:
        V_VT(out) = VT_BOOL;
        V_BOOL(out) = value.asBool() ? VARIANT_TRUE : VARIANT_FALSE;
        return status::ok;
    case VarType::BStr: {
        const std::wstring wide = wideFromUtf8(value.asText());
        BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        if (!text)
            return status::outOfMemory;
        V_VT(out) = VT_BSTR;
        V_BSTR(out) = text;
        return status::ok;
    }
    case VarType::Dispatch: {
        Dispatch* object = value.asDispatch();
        IDispatch* com = comObjectOf(object);
        if (com)
            com->AddRef();
        else
            com = serveDispatch(object);
        V_VT(out) = VT_DISPATCH;
        V_DISPATCH(out) = com;
        return status::ok;
    }
    case VarType::Unknown: {
        Unknown* object = value.asUnknown();
        if (IUnknown* com = comUnknownOf(object)) {
            com->AddRef();
            V_VT(out) = VT_UNKNOWN;
            V_UNKNOWN(out) = com;
            return status::ok;
        }
        void* dispatch = nullptr;
        if (failed(object->queryInterface(InterfaceId::Dispatch, &dispatch)) || !dispatch)
            return status::badVarType;
        Ref<Dispatch> held = Ref<Dispatch>::adopt(static_cast<Dispatch*>(dispatch));
        V_VT(out) = VT_UNKNOWN;
        V_UNKNOWN(out) = serveDispatch(held.get());
        return status::ok;
    }
    case VarType::Array: return arrayToVariant(*value.asArray(), out);
    }
    return status::badVarType;
}

HResult fromVariant(const VARIANT& variant, Value* out)
{
    if (!out)
        return status::pointer;
    if (V_VT(&variant) & VT_BYREF) {
        VARIANT direct;
        VariantInit(&direct);
        HRESULT hr = VariantCopyInd(&direct, const_cast<VARIANT*>(&variant));
        if (SUCCEEDED(hr))
            hr = fromVariant(direct, out);
        VariantClear(&direct);
        return hr;
    }
    if (V_VT(&variant) == (VT_ARRAY | VT_VARIANT))
        return arrayFromVariant(V_ARRAY(&variant), out);
    switch (V_VT(&variant)) {
    case VT_EMPTY: *out = Value(); return status::ok;
    case VT_NULL: *out = Value::null(); return status::ok;
    case VT_I1: *out = Value::i4(V_I1(&variant)); return status::ok;
    case VT_I2: *out = Value::i4(V_I2(&variant)); return status::ok;
    case VT_I4: *out = Value::i4(V_I4(&variant)); return status::ok;
    case VT_INT: *out = Value::i4(V_INT(&variant)); return status::ok;
    case VT_UI1: *out = Value::i4(V_UI1(&variant)); return status::ok;
    case VT_UI2: *out = Value::i4(V_UI2(&variant)); return status::ok;
    case VT_UI4: *out = Value::ui4(V_UI4(&variant)); return status::ok;
    case VT_UINT: *out = Value::ui4(V_UINT(&variant)); return status::ok;
    case VT_R4: *out = Value::r4(V_R4(&variant)); return status::ok;
    case VT_R8: *out = Value::r8(V_R8(&variant)); return status::ok;
    case VT_BOOL: *out = Value::boolean(V_BOOL(&variant) != VARIANT_FALSE); return status::ok;
    case VT_BSTR: {
        const BSTR text = V_BSTR(&variant);
        *out = Value::text(utf8FromWide(text, text ? SysStringLen(text) : 0));
        return status::ok;
    }
    case VT_DISPATCH: {
        IDispatch* object = V_DISPATCH(&variant);
        if (!object) {
            *out = Value();
        } else if (Dispatch* ours = servedObjectOf(object)) {
            *out = Value::dispatch(ours);
        } else {
            Ref<Dispatch> wrapped = wrapDispatch(object);
            *out = Value::dispatch(wrapped.get());
        }
        return status::ok;
    }
    case VT_UNKNOWN: {
        IUnknown* object = V_UNKNOWN(&variant);
        if (!object) {
            *out = Value();
            return status::ok;
        }
        if (Dispatch* ours = servedObjectOf(object)) {
            *out = Value::unknown(ours);
            return status::ok;
        }
        const Ref<Unknown> wrapped = wrapUnknown(object);
        *out = Value::unknown(wrapped.get());
        return status::ok;
    }
    default: return status::badVarType;
    }
}

} // namespace plataora::automation::com
