#include "automation/com_server_adapter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <vector>

namespace plataora::automation::com {

namespace {

// ---- our Dispatch over a COM object -------------------------------------------

class ComDispatch final : public RefCounted<Dispatch> {
public:
    explicit ComDispatch(IDispatch* object) : object_(object) { object_->AddRef(); }
    IDispatch* object() const { return object_; }

    HResult getIDsOfNames(std::string_view name, Lcid locale, DispId* id) override
    {
        if (!id)
            return status::pointer;
        std::wstring wide = wideFromUtf8(name);
        LPOLESTR names[] = {wide.data()};
        DISPID found = DISPID_UNKNOWN;
        const HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, locale, &found);
        *id = found;
        return hr;
    }

    HResult invoke(DispId id, Lcid locale, std::uint16_t flags, DispParams& params, Value* result,
                   ExcepInfo* excepInfo) override
    {
        if (params.namedArgs.size() > params.args.size())
            return status::invalidArg;
        std::vector<VARIANT> args(params.args.size());
        for (VARIANT& v : args)
            VariantInit(&v);
        auto clearArgs = [&args] {
            for (VARIANT& v : args)
                VariantClear(&v);
        };
        for (std::size_t i = 0; i < args.size(); ++i) {
            const HResult hr = toVariant(params.args[i], &args[i]);
            if (failed(hr)) {
                clearArgs();
                return hr;
            }
        }
        std::vector<DISPID> named(params.namedArgs.begin(), params.namedArgs.end());
        DISPPARAMS dp{};
        dp.rgvarg = args.empty() ? nullptr : args.data();
        dp.cArgs = static_cast<UINT>(args.size());
        dp.rgdispidNamedArgs = named.empty() ? nullptr : named.data();
        dp.cNamedArgs = static_cast<UINT>(named.size());

        VARIANT answer;
        VariantInit(&answer);
        EXCEPINFO info{};
        UINT argError = 0;
        HRESULT hr =
            object_->Invoke(id, IID_NULL, locale, flags, &dp, result ? &answer : nullptr, &info, &argError);
        clearArgs();

        if (info.pfnDeferredFillIn)
            info.pfnDeferredFillIn(&info);
        if (failed(hr) && excepInfo) {
            excepInfo->scode = info.scode ? info.scode : (info.wCode ? hr : 0);
            if (info.bstrSource)
                excepInfo->source = utf8FromWide(info.bstrSource, SysStringLen(info.bstrSource));
            if (info.bstrDescription)
                excepInfo->description =
                    utf8FromWide(info.bstrDescription, SysStringLen(info.bstrDescription));
        }
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);

        if (succeeded(hr) && result) {
            Value value;
            hr = fromVariant(answer, &value);
            if (succeeded(hr))
                *result = std::move(value);
        }
        VariantClear(&answer);
        return hr;
    }

private:
    ~ComDispatch() override { object_->Release(); }

    IDispatch* object_;
};

// ---- our Unknown over a COM object, for VT_UNKNOWN values ------------------------

class ComUnknown final : public Unknown {
public:
    explicit ComUnknown(IUnknown* object) : object_(object) { object_->AddRef(); }
    IUnknown* object() const { return object_; }

    HResult queryInterface(InterfaceId iid, void** out) override
    {
        if (!out)
            return status::pointer;
        *out = nullptr;
        if (iid == InterfaceId::Unknown) {
            addRef();
            *out = static_cast<Unknown*>(this);
            return status::ok;
        }
        IDispatch* dispatch = nullptr;
        const HRESULT hr = object_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        if (FAILED(hr))
            return hr;
        if (!dispatch)
            return status::noInterface;
        *out = wrapDispatch(dispatch).detach();
        dispatch->Release();
        return status::ok;
    }
    std::uint32_t addRef() override { return ++count_; }
    std::uint32_t release() override
    {
        const std::uint32_t left = --count_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ~ComUnknown() { object_->Release(); }

    IUnknown* object_;
    std::atomic<std::uint32_t> count_{1};
};

// ---- a COM object serving one of ours ---------------------------------------------

std::mutex servedMutex;
std::set<const void*> served; // to recognise our own objects when they come back
std::atomic<std::size_t> liveServed{0};
std::atomic<void (*)()> beforeCallHook{nullptr};
std::atomic<void (*)()> lastReleasedHook{nullptr};
std::atomic<void (*)(Lcid)> calledWithLocaleHook{nullptr};

BSTR bstrFromUtf8(const std::string& text)
{
    if (text.empty())
        return nullptr;
    const std::wstring wide = wideFromUtf8(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

class DispatchServer final : public IDispatch {
public:
    explicit DispatchServer(Dispatch* inner) : inner_(Ref<Dispatch>::share(inner))
    {
        ++liveServed;
        std::lock_guard lock(servedMutex);
        served.insert(this);
    }
    Dispatch* inner() const { return inner_.get(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            AddRef();
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --count_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return DISP_E_BADINDEX;
    }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override
    {
        if (auto hook = calledWithLocaleHook.load())
            hook(locale);
        if (!IsEqualIID(iid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (!names || !ids || count == 0)
            return count == 0 ? S_OK : E_POINTER;
        try {
            const std::string name = utf8FromWide(names[0], wcslen(names[0]));
            DispId id = kDispIdUnknown;
            HRESULT hr = inner_->getIDsOfNames(name, locale, &id);
            ids[0] = id;
            // Our objects take no named arguments.
            for (UINT i = 1; i < count; ++i) {
                ids[i] = DISPID_UNKNOWN;
                hr = DISP_E_UNKNOWNNAME;
            }
            return hr;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* dp,
                                     VARIANT* result, EXCEPINFO* excep, UINT* argError) override
    {
        if (auto hook = beforeCallHook.load())
            hook();
        if (auto hook = calledWithLocaleHook.load())
            hook(locale);
        if (!IsEqualIID(iid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        if (!dp)
            return E_POINTER;
        try {
            DispParams params;
            params.args.reserve(dp->cArgs);
            for (UINT i = 0; i < dp->cArgs; ++i) {
                Value value;
                const HResult hr = fromVariant(dp->rgvarg[i], &value);
                if (failed(hr)) {
                    if (argError)
                        *argError = i;
                    return hr == status::badVarType ? DISP_E_TYPEMISMATCH : hr;
                }
                params.args.push_back(std::move(value));
            }
            for (UINT i = 0; i < dp->cNamedArgs; ++i)
                params.namedArgs.push_back(dp->rgdispidNamedArgs[i]);

            Value value;
            ExcepInfo info;
            HResult hr = inner_->invoke(id, locale, flags, params, result ? &value : nullptr, &info);
            if (failed(hr)) {
                // The description crosses to the client whatever the status: the
                // built-in spreadsheet's own statuses name the file concerned.
                if (excep && (info.scode || !info.source.empty() || !info.description.empty())) {
                    *excep = EXCEPINFO{};
                    excep->scode = info.scode ? info.scode : hr;
                    excep->bstrSource = bstrFromUtf8(info.source);
                    excep->bstrDescription = bstrFromUtf8(info.description);
                }
                return hr;
            }
            if (result) {
                VariantInit(result);
                hr = toVariant(value, result);
            }
            return hr;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

private:
    ~DispatchServer()
    {
        {
            std::lock_guard lock(servedMutex);
            served.erase(this);
        }
        inner_ = Ref<Dispatch>();
        if (--liveServed == 0)
            if (auto hook = lastReleasedHook.load())
                hook();
    }

    Ref<Dispatch> inner_;
    std::atomic<ULONG> count_{1};
};

DispatchServer* ourServedObject(IUnknown* object)
{
    std::lock_guard lock(servedMutex);
    return served.count(object) ? static_cast<DispatchServer*>(object) : nullptr;
}

} // namespace

std::wstring wideFromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
    return out;
}

std::string utf8FromWide(const wchar_t* text, std::size_t length)
{
    if (!text || length == 0)
        return {};
    const int size = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, size, out.data(), bytes, nullptr, nullptr);
    return out;
}

Ref<Dispatch> wrapDispatch(IDispatch* object)
{
    if (!object)
        return {};
    return Ref<Dispatch>::adopt(new ComDispatch(object));
}

IDispatch* comObjectOf(Dispatch* object)
{
    const auto* wrapped = dynamic_cast<ComDispatch*>(object);
    return wrapped ? wrapped->object() : nullptr;
}

IDispatch* serveDispatch(Dispatch* object) { return object ? new DispatchServer(object) : nullptr; }

std::size_t liveServedObjects() { return liveServed.load(); }

void setServerHooks(ServerHooks hooks)
{
    beforeCallHook = hooks.beforeCall;
    lastReleasedHook = hooks.lastObjectReleased;
    calledWithLocaleHook = hooks.calledWithLocale;
}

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
        if (auto* wrapped = dynamic_cast<ComUnknown*>(object)) {
            wrapped->object()->AddRef();
            V_VT(out) = VT_UNKNOWN;
            V_UNKNOWN(out) = wrapped->object();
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
        } else if (DispatchServer* ours = ourServedObject(object)) {
            *out = Value::dispatch(ours->inner());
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
        if (DispatchServer* ours = ourServedObject(object)) {
            *out = Value::unknown(ours->inner());
            return status::ok;
        }
        auto* wrapped = new ComUnknown(object);
        *out = Value::unknown(wrapped);
        wrapped->release();
        return status::ok;
    }
    default: return status::badVarType;
    }
}

} // namespace plataora::automation::com
