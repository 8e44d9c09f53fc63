// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in, in the Wine test prefix, for the program the desktop opens .xlsx
// files with: it keeps a copy of the workbook it was handed, next to itself, as
// captured-N.xlsx (the first free N), and the path it was given in
// captured-N.txt, written last so that a watcher sees a complete pair.

// windows.h first: shellapi.h relies on what it defines.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

int main()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2) {
        std::fprintf(stderr, "usage: plataora-xlsx-capture WORKBOOK.xlsx\n");
        return 2;
    }
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return 1;
    std::wstring folder(self, length);
    folder.erase(folder.find_last_of(L"\\/") + 1);

    for (int n = 1; n < 1000; ++n) {
        const std::wstring stem = folder + L"captured-" + std::to_wstring(n);
        // CopyFile refuses an existing target, so two captures never share a number.
        if (!CopyFileW(arguments[1], (stem + L".xlsx").c_str(), TRUE)) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            std::fprintf(stderr, "plataora-xlsx-capture: cannot copy the workbook (error %lu)\n",
                         GetLastError());
            return 1;
        }
        const std::wstring given = arguments[1];
        const int size = WideCharToMultiByte(CP_UTF8, 0, given.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(size > 0 ? size - 1 : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, given.c_str(), -1, utf8.data(), size, nullptr, nullptr);
        FILE* note = _wfopen((stem + L".tmp").c_str(), L"wb");
        if (!note)
            return 1;
        std::fwrite(utf8.data(), 1, utf8.size(), note);
        std::fclose(note);
        return MoveFileW((stem + L".tmp").c_str(), (stem + L".txt").c_str()) ? 0 : 1;
    }
    return 1;
}
