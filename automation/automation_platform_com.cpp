// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Windows: status texts and objects from the system's own COM registry.
#include "automation/automation.h"
#include "automation/com_client.h"

namespace plataora::automation {

namespace {

// Wine words many statuses differently from Windows, or not at all; there the
// layer's own table, worded as Windows words them, is the better source.
bool runningOnWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

HResult initializeForThisThread()
{
    // The window thread is a single-threaded apartment: OLE's clipboard and
    // drag and drop need it, and every call of ours runs on that thread.
    return OleInitialize(nullptr);
}

namespace platform {

std::string systemStatusText(HResult status)
{
    static const bool onWine = runningOnWine();
    if (onWine)
        return {};
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(status), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = length && text ? com::utf8FromWide(text, length) : std::string();
    if (text)
        LocalFree(text);
    return out;
}

HResult createSystemObject(std::string_view progId, Ref<Dispatch>* object)
{
    return com::createInstance(progId, object);
}

} // namespace platform

} // namespace plataora::automation
