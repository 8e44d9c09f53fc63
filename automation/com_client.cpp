// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "automation/com_client.h"

#include <atomic>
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

} // namespace

HResult createInstance(std::string_view progId, Ref<Dispatch>* object)
{
    if (!object)
        return status::pointer;
    *object = Ref<Dispatch>();
    const std::wstring name = wideFromUtf8(progId);
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
    if (FAILED(hr))
        return hr;
    // A new instance every time: the user's own workbooks in a running
    // application are never touched.
    IDispatch* dispatch = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(&dispatch));
    if (FAILED(hr))
        return hr;
    if (!dispatch)
        return status::noInterface;
    *object = wrapDispatch(dispatch);
    dispatch->Release();
    return status::ok;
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

Ref<Unknown> wrapUnknown(IUnknown* object)
{
    if (!object)
        return {};
    return Ref<Unknown>::adopt(new ComUnknown(object));
}

IUnknown* comUnknownOf(Unknown* object)
{
    const auto* wrapped = dynamic_cast<ComUnknown*>(object);
    return wrapped ? wrapped->object() : nullptr;
}

} // namespace plataora::automation::com
