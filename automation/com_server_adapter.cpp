// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "automation/com_server_adapter.h"

#include <atomic>
#include <mutex>
#include <new>
#include <set>

namespace plataora::automation::com {

namespace {

std::mutex servedMutex;
std::set<const void*> served; // to recognise our own objects when they come back
std::atomic<std::size_t> liveServed{0};
std::atomic<void (*)()> beforeCallHook{nullptr};
std::atomic<void (*)()> lastReleasedHook{nullptr};
std::atomic<void (*)(Lcid)> calledWithLocaleHook{nullptr};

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
                // EXCEPINFO carries text, so a sentence crosses in English.
                if (excep && (info.scode || !info.source.empty() || !info.description.empty())) {
                    *excep = EXCEPINFO{};
                    excep->scode = info.scode ? info.scode : hr;
                    excep->bstrSource = bstrFromUtf8(info.source);
                    excep->bstrDescription = bstrFromUtf8(info.description.english());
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

} // namespace

IDispatch* serveDispatch(Dispatch* object) { return object ? new DispatchServer(object) : nullptr; }

std::size_t liveServedObjects() { return liveServed.load(); }

void setServerHooks(ServerHooks hooks)
{
    beforeCallHook = hooks.beforeCall;
    lastReleasedHook = hooks.lastObjectReleased;
    calledWithLocaleHook = hooks.calledWithLocale;
}

Dispatch* servedObjectOf(IUnknown* object)
{
    std::lock_guard lock(servedMutex);
    return served.count(object) ? static_cast<DispatchServer*>(object)->inner() : nullptr;
}

} // namespace plataora::automation::com
