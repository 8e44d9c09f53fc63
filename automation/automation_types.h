// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The late-bound automation vocabulary the export speaks: values of the few
// variant types it uses, and an interface shaped like IDispatch. The built-in
// spreadsheet implements it directly; on Windows a thin adapter maps it onto
// real COM objects.

#include "common/message.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace plataora::automation {

using HResult = std::int32_t;
using DispId = std::int32_t;
using Lcid = std::uint32_t;

// The locale of every name lookup and call: English (United States), 1033,
// whatever the user's or the system's own.
// - With late binding, Excel takes the LCID passed to IDispatch::Invoke as the
//   locale of the call, and takes the system's default where the caller leaves
//   it to the system (Microsoft Knowledge Base 246501, "INFO: Use an Explicit
//   Locale Identifier (LCID) When Automating Excel to Set Currency Formats").
//   LOCALE_SYSTEM_DEFAULT (2048) therefore asks a Romanian Windows to read
//   "12.50" and "=SUM(G2:G5)" as a Romanian user would type them: 12.50 is not a
//   number there, and the formula's words and separators are those of the
//   user's language.
// - The Excel object model expects US English formatting for data passed under
//   1033, and still shows the data by the user's own settings ("Formatting Data
//   in Excel with Various Regional Settings", Office development in Visual
//   Studio; VBA passes 1033 for the same reason). Range.Formula is "in the
//   language of the macro" while Range.FormulaLocal and Range.NumberFormatLocal
//   are "in the language of the user" (Excel's Range.Formula, Range.FormulaLocal
//   and Range.NumberFormatLocal references): under 1033 the number texts, the
//   =SUM formulas put through Range.Value and "#0.00" mean the same on every
//   Windows, and a Romanian planner sees "12,50" and the sums.
// On an English (United States) system 2048 meant 1033 already: nothing changes there.
constexpr Lcid kLocaleEnglishUnitedStates = 1033;
constexpr Lcid kCallLocale = kLocaleEnglishUnitedStates;

constexpr bool succeeded(HResult hr) { return hr >= 0; }
constexpr bool failed(HResult hr) { return hr < 0; }

// Statuses, with the values Windows gives them.
namespace status {
constexpr HResult ok = 0;
constexpr HResult notImplemented = static_cast<HResult>(0x80004001); // E_NOTIMPL
constexpr HResult noInterface = static_cast<HResult>(0x80004002); // E_NOINTERFACE
constexpr HResult pointer = static_cast<HResult>(0x80004003); // E_POINTER
constexpr HResult fail = static_cast<HResult>(0x80004005); // E_FAIL
constexpr HResult unexpected = static_cast<HResult>(0x8000FFFF); // E_UNEXPECTED
constexpr HResult outOfMemory = static_cast<HResult>(0x8007000E); // E_OUTOFMEMORY
constexpr HResult invalidArg = static_cast<HResult>(0x80070057); // E_INVALIDARG
constexpr HResult accessDenied = static_cast<HResult>(0x80070005); // E_ACCESSDENIED
constexpr HResult unknownInterface = static_cast<HResult>(0x80020001); // DISP_E_UNKNOWNINTERFACE
constexpr HResult memberNotFound = static_cast<HResult>(0x80020003); // DISP_E_MEMBERNOTFOUND
constexpr HResult paramNotFound = static_cast<HResult>(0x80020004); // DISP_E_PARAMNOTFOUND
constexpr HResult typeMismatch = static_cast<HResult>(0x80020005); // DISP_E_TYPEMISMATCH
constexpr HResult unknownName = static_cast<HResult>(0x80020006); // DISP_E_UNKNOWNNAME
constexpr HResult noNamedArgs = static_cast<HResult>(0x80020007); // DISP_E_NONAMEDARGS
constexpr HResult badVarType = static_cast<HResult>(0x80020008); // DISP_E_BADVARTYPE
constexpr HResult exception = static_cast<HResult>(0x80020009); // DISP_E_EXCEPTION
constexpr HResult overflow = static_cast<HResult>(0x8002000A); // DISP_E_OVERFLOW
constexpr HResult badIndex = static_cast<HResult>(0x8002000B); // DISP_E_BADINDEX
constexpr HResult badParamCount = static_cast<HResult>(0x8002000E); // DISP_E_BADPARAMCOUNT
constexpr HResult paramNotOptional = static_cast<HResult>(0x8002000F); // DISP_E_PARAMNOTOPTIONAL
constexpr HResult classNotRegistered = static_cast<HResult>(0x80040154); // REGDB_E_CLASSNOTREG
constexpr HResult invalidClassString = static_cast<HResult>(0x800401F3); // CO_E_CLASSSTRING
constexpr HResult notInitialized = static_cast<HResult>(0x800401F0); // CO_E_NOTINITIALIZED
constexpr HResult serverExecFailure = static_cast<HResult>(0x80080005); // CO_E_SERVER_EXEC_FAILURE
constexpr HResult rpcServerUnavailable = static_cast<HResult>(0x800706BA); // RPC_S_SERVER_UNAVAILABLE
constexpr HResult rpcCallFailed = static_cast<HResult>(0x800706BE); // RPC_S_CALL_FAILED
constexpr HResult rpcDisconnected = static_cast<HResult>(0x80010108); // RPC_E_DISCONNECTED
constexpr HResult rpcCallRejected = static_cast<HResult>(0x80010001); // RPC_E_CALL_REJECTED
constexpr HResult rpcServerCallRetryLater = static_cast<HResult>(0x8001010A); // RPC_E_SERVERCALL_RETRYLATER

// The built-in spreadsheet's own statuses (FACILITY_ITF). Their descriptions
// name the file or folder concerned, which the user needs to find the work.
constexpr HResult workbookNotOpened = static_cast<HResult>(0x80040201); // saved, but no program opened it
constexpr HResult workbookNotSaved = static_cast<HResult>(0x80040202); // could not be written
constexpr bool isBuiltInSpreadsheetStatus(HResult hr)
{
    return hr == workbookNotOpened || hr == workbookNotSaved;
}
} // namespace status

// Invoke flags and the named argument of a property put, as in oleauto.h.
constexpr std::uint16_t kDispatchMethod = 1;
constexpr std::uint16_t kDispatchPropertyGet = 2;
constexpr std::uint16_t kDispatchPropertyPut = 4;
constexpr DispId kDispIdPropertyPut = -3;
constexpr DispId kDispIdUnknown = -1;

/// Variant types, numbered as VARTYPE is.
enum class VarType : std::uint16_t {
    Empty = 0,
    Null = 1,
    I4 = 3,
    R4 = 4,
    R8 = 5,
    BStr = 8,
    Dispatch = 9,
    Bool = 11,
    Unknown = 13,
    UI4 = 19,
    /// VT_ARRAY | VT_VARIANT: a two-dimensional array of values, both bounds from 1.
    Array = 0x200C,
};

const char* varTypeName(VarType type);

enum class InterfaceId { Unknown, Dispatch };

/// A reference-counted object, shaped like IUnknown.
class Unknown {
public:
    virtual HResult queryInterface(InterfaceId iid, void** object) = 0;
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;

protected:
    ~Unknown() = default;
};

class Dispatch;
class Value;

/// The content of a VT_ARRAY | VT_VARIANT value: rows x columns elements, row
/// after row, indexed from 1 in each dimension as Excel's Range.Value gives
/// and takes them.
struct ValueArray {
    int rows = 0;
    int columns = 0;
    std::vector<Value> elements;

    const Value& at(int row, int column) const;
};

/// One automation value: empty, null, VT_I4, VT_UI4, VT_R4, VT_R8, VT_BOOL,
/// VT_BSTR (UTF-8 here), an object reference, which the value holds counted,
/// or a two-dimensional array of such values (shared, never changed once made).
class Value {
public:
    Value() = default;
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    static Value null();
    static Value i4(std::int32_t v);
    static Value ui4(std::uint32_t v);
    static Value r4(float v);
    static Value r8(double v);
    static Value boolean(bool v);
    static Value text(std::string utf8);
    /// Takes a new counted reference to the object (AddRef).
    static Value dispatch(Dispatch* object);
    static Value unknown(Unknown* object);
    /// A rows x columns array; `elements` row after row, exactly rows * columns of them.
    static Value array(int rows, int columns, std::vector<Value> elements);

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }

    std::int32_t asI4() const { return static_cast<std::int32_t>(integer_); }
    std::uint32_t asUI4() const { return static_cast<std::uint32_t>(integer_); }
    float asR4() const { return static_cast<float>(real_); }
    double asR8() const { return real_; }
    bool asBool() const { return integer_ != 0; }
    const std::string& asText() const { return text_; }
    Dispatch* asDispatch() const;
    Unknown* asUnknown() const { return type_ == VarType::Unknown ? object_ : nullptr; }
    /// The array a VT_ARRAY value holds; null for any other value.
    const ValueArray* asArray() const { return type_ == VarType::Array ? array_.get() : nullptr; }

    /// Exact equality of type and content; object references compare by identity.
    friend bool operator==(const Value& a, const Value& b);

    /// "VT_I4 7", "VT_BSTR \"A1\"": for test reports and call recordings.
    std::string describe() const;

    void clear();

private:
    void addRefObject();
    void releaseObject();
    Unknown* objectAsUnknown() const;

    VarType type_ = VarType::Empty;
    std::int64_t integer_ = 0;
    double real_ = 0;
    std::string text_;
    Unknown* object_ = nullptr; // for VT_DISPATCH holds the Dispatch, stored through its Unknown base
    std::shared_ptr<const ValueArray> array_;
};

inline const Value& ValueArray::at(int row, int column) const
{
    return elements[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns)
                    + static_cast<std::size_t>(column - 1)];
}

/// Arguments of an invocation, laid out as DISPPARAMS: named arguments first,
/// then the positional ones from right to left. A property put carries its value
/// as args[0] with namedArgs == {kDispIdPropertyPut}.
struct DispParams {
    std::vector<Value> args;
    std::vector<DispId> namedArgs;

    std::size_t positionalCount() const { return args.size() - namedArgs.size(); }
    /// Positional argument i, counting from the left.
    const Value& positional(std::size_t i) const { return args[args.size() - 1 - i]; }
};

/// What a failed invocation may say of itself (EXCEPINFO, reduced).
struct ExcepInfo {
    HResult scode = 0;
    std::string source;
    /// As a sentence with its arguments where the object answering is in this
    /// process; as the words that crossed COM where it is not.
    Message description;
};

/// An automation object, shaped like IDispatch.
class Dispatch : public Unknown {
public:
    virtual HResult getIDsOfNames(std::string_view name, Lcid locale, DispId* id) = 0;
    virtual HResult invoke(DispId id, Lcid locale, std::uint16_t flags, DispParams& params, Value* result,
                           ExcepInfo* excepInfo) = 0;

protected:
    ~Dispatch() = default;
};

/// Counted reference to an Unknown-derived object, released once when it lets go.
template <class T>
class Ref {
public:
    Ref() = default;
    /// Adopts a reference the caller already owns (no AddRef).
    static Ref adopt(T* p)
    {
        Ref r;
        r.p_ = p;
        return r;
    }
    /// Shares a reference (AddRef).
    static Ref share(T* p)
    {
        if (p)
            p->addRef();
        return adopt(p);
    }
    Ref(const Ref& o) : p_(o.p_)
    {
        if (p_)
            p_->addRef();
    }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) { }
    Ref& operator=(Ref o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ref()
    {
        if (p_)
            p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

/// Reference counting for in-process objects; Interface is Dispatch or Unknown.
template <class Interface>
class RefCounted : public Interface {
public:
    std::uint32_t addRef() override { return ++count_; }
    std::uint32_t release() override
    {
        const std::uint32_t left = --count_;
        if (left == 0)
            delete this;
        return left;
    }
    HResult queryInterface(InterfaceId iid, void** object) override
    {
        if (!object)
            return status::pointer;
        *object = nullptr;
        if (iid == InterfaceId::Unknown) {
            *object = static_cast<Unknown*>(this);
        } else if (iid == InterfaceId::Dispatch) {
            if constexpr (std::is_base_of_v<Dispatch, Interface>)
                *object = static_cast<Dispatch*>(this);
            else
                return status::noInterface;
        }
        addRef();
        return status::ok;
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    std::atomic<std::uint32_t> count_{1};
};

} // namespace plataora::automation
