// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Plays the program that keeps a table to itself: opens FILE for reading and
// writing with no sharing at all (share mode 0), as some Windows programs do,
// and holds it until STOP-FILE appears (or ten minutes pass). The window's
// checks under Wine see what a planner sees meanwhile, and after.
//   plataora-hold-file FILE STOP-FILE
// Prints "held" once the file is held; exit status 1 when it cannot be.

#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 3) {
        std::fprintf(stderr, "usage: plataora-hold-file FILE STOP-FILE\n");
        return 2;
    }
    HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "plataora-hold-file: cannot open the file (error %lu)\n", GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (int waited = 0; waited < 6000 && GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES; ++waited)
        Sleep(100);
    CloseHandle(held);
    LocalFree(argv);
    return 0;
}
