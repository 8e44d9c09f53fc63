// A library that leaves a mark when it is loaded: a file named after the
// program that loaded it, in the folder PLATAORA_MARKS names. The window's
// checks under Wine plant it where no library of ours may be loaded from (the
// data folder, an OpenSSL configuration at a path any user could make) and look
// for marks afterwards.

#include <windows.h>

#include <string>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    wchar_t marks[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"PLATAORA_MARKS", marks, MAX_PATH) == 0)
        return TRUE;
    std::wstring program(MAX_PATH, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
    program = program.substr(program.find_last_of(L"\\/") + 1);
    const std::wstring mark = std::wstring(marks) + L"\\loaded-by-" + program + L".txt";
    HANDLE file = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return TRUE;
}
