// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The built-in spreadsheet served out of process as a COM local server, so
// that the export reaches it exactly as it reaches a real spreadsheet
// application: through the system's object registry and cross-process calls.
//
//   plataora-spreadsheet-server /RegServer [ProgID ...]   registers the class (machine-wide)
//   plataora-spreadsheet-server -Embedding                how COM starts it

#include "spreadsheet/com_server/server.h"

#include "automation/com_server_adapter.h"
#include "spreadsheet/model/application.h"
#include "spreadsheet/objects/application_object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace plataora;
namespace com = automation::com;

// {D9C3080F-CB79-4066-A319-B17C081A99E6}
constexpr CLSID kServerClassId = {
    0xd9c3080f, 0xcb79, 0x4066, {0xa3, 0x19, 0xb1, 0x7c, 0x08, 0x1a, 0x99, 0xe6}};
constexpr const wchar_t* kServerClassIdText = L"{D9C3080F-CB79-4066-A319-B17C081A99E6}";
constexpr const wchar_t* kDefaultProgId = L"Plataora.Spreadsheet.Application";
constexpr const wchar_t* kDescription = L"Plataora built-in spreadsheet";
// A client that never calls again (killed, or lost) must not keep the server forever.
constexpr UINT kIdleLimitMs = 120000;
constexpr UINT kIdleCheckMs = 1000;

std::weak_ptr<spreadsheet::Application> lastMadeApplication;
long callsLeftBeforeExit = -1;
DWORD lastActivity = 0;
spreadsheet::com_server::ServedCounts counts;

void beforeCall()
{
    ++counts.invokes;
    lastActivity = GetTickCount();
    if (callsLeftBeforeExit > 0 && --callsLeftBeforeExit == 0)
        TerminateProcess(GetCurrentProcess(), 3);
}

void lastObjectReleased() { PostQuitMessage(0); }

// Each locale the clients' lookups and calls came with, once, in the order first
// seen. The spreadsheet reads number texts and formulas the US-English way
// whatever the locale; what a client passed is kept for whoever checks it.
std::vector<automation::Lcid> localesSeen;

void calledWithLocale(automation::Lcid locale)
{
    ++counts.lookupsAndInvokes;
    if (std::find(localesSeen.begin(), localesSeen.end(), locale) == localesSeen.end())
        localesSeen.push_back(locale);
}

class ClassFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The factory lives as long as the process.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        try {
            auto application = std::make_shared<spreadsheet::Application>();
            lastMadeApplication = application;
            automation::Ref<automation::Dispatch> object =
                automation::Ref<automation::Dispatch>::adopt(new spreadsheet::ApplicationObject(application));
            IDispatch* served = com::serveDispatch(object.get());
            const HRESULT hr = served->QueryInterface(iid, out);
            served->Release();
            return hr;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

LONG setKeyValue(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    HKEY handle = nullptr;
    LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, (L"Software\\Classes\\" + key).c_str(), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &handle, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return result;
}

// Machine-wide, under HKLM\Software\Classes: Wine reads class registrations only there.
int registerServer(const std::vector<std::wstring>& progIds)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return 1;
    const std::wstring clsidKey = std::wstring(L"CLSID\\") + kServerClassIdText;
    LONG result = setKeyValue(clsidKey, nullptr, kDescription);
    if (result == ERROR_SUCCESS)
        result =
            setKeyValue(clsidKey + L"\\LocalServer32", nullptr, L"\"" + std::wstring(path, length) + L"\"");
    if (result == ERROR_SUCCESS)
        result = setKeyValue(clsidKey + L"\\ProgID", nullptr, progIds.front());
    for (const std::wstring& progId : progIds) {
        if (result == ERROR_SUCCESS)
            result = setKeyValue(progId, nullptr, kDescription);
        if (result == ERROR_SUCCESS)
            result = setKeyValue(progId + L"\\CLSID", nullptr, kServerClassIdText);
    }
    if (result != ERROR_SUCCESS) {
        std::fprintf(stderr, "registration failed: error %ld\n", result);
        return 1;
    }
    return 0;
}

int serve(void (*prepare)())
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr))
        return 1;

    if (prepare)
        prepare();
    com::setServerHooks({beforeCall, lastObjectReleased, calledWithLocale});

    static ClassFactory factory;
    DWORD cookie = 0;
    hr = CoRegisterClassObject(kServerClassId, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie);
    if (FAILED(hr)) {
        CoUninitialize();
        return 1;
    }

    lastActivity = GetTickCount();
    const UINT_PTR timer = SetTimer(nullptr, 0, kIdleCheckMs, nullptr);
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    MSG message;
    // GetMessageW sleeps until COM posts the next incoming call to the
    // apartment's window: no call waits for a tick of the idle timer.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr) {
            if (GetTickCount() - lastActivity > kIdleLimitMs)
                break;
            continue;
        }
        // Every call that reaches an apartment-threaded server, a release included,
        // arrives as a message: counted, with the time spent serving it.
        ++counts.messages;
        QueryPerformanceCounter(&before);
        TranslateMessage(&message);
        DispatchMessageW(&message);
        QueryPerformanceCounter(&after);
        counts.servingSeconds += double(after.QuadPart - before.QuadPart) / double(frequency.QuadPart);
    }
    KillTimer(nullptr, timer);
    CoRevokeClassObject(cookie);
    CoUninitialize();
    return 0;
}

bool isSwitch(const wchar_t* argument, const wchar_t* name)
{
    return (argument[0] == L'/' || argument[0] == L'-') && _wcsicmp(argument + 1, name) == 0;
}

} // namespace

namespace plataora::spreadsheet::com_server {

std::shared_ptr<Application> lastApplication() { return lastMadeApplication.lock(); }

void exitAfterCalls(long count) { callsLeftBeforeExit = count; }

std::vector<automation::Lcid> callLocales() { return localesSeen; }

ServedCounts servedCounts() { return counts; }

int serverMain(void (*prepare)())
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> args;
    for (int i = 1; arguments && i < count; ++i)
        args.emplace_back(arguments[i]);
    if (arguments)
        LocalFree(arguments);

    if (!args.empty() && isSwitch(args[0].c_str(), L"RegServer")) {
        std::vector<std::wstring> progIds(args.begin() + 1, args.end());
        if (progIds.empty())
            progIds.push_back(kDefaultProgId);
        return registerServer(progIds);
    }
    if (!args.empty() && isSwitch(args[0].c_str(), L"Embedding"))
        return serve(prepare);
    std::fprintf(stderr, "usage: plataora-spreadsheet-server /RegServer [ProgID ...] | -Embedding\n");
    return 2;
}

} // namespace plataora::spreadsheet::com_server
