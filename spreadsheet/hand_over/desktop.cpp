// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "spreadsheet/hand_over/desktop.h"

#include <chrono>
#include <system_error>

#ifdef _WIN32
// windows.h first: shellapi.h relies on what it defines.
#include <windows.h>

#include <shellapi.h>

#include <random>
#else
#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;
#endif

namespace plataora::spreadsheet::desktop {

#ifdef _WIN32

std::filesystem::path temporaryFolder()
{
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH)
        return std::filesystem::path(L"C:\\Windows\\Temp");
    return std::filesystem::path(std::wstring(buffer, length));
}

std::filesystem::path makePrivateFolder(const std::filesystem::path& parent)
{
    // The user's temporary folder is private to the user already; a name
    // nobody can guess keeps another program from taking it first.
    static const wchar_t digits[] = L"0123456789abcdef";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = L"plataora-";
        const unsigned bits = random();
        for (int shift = 28; shift >= 0; shift -= 4)
            name += digits[(bits >> shift) & 0xF];
        const std::filesystem::path folder = parent / name;
        if (CreateDirectoryW(folder.c_str(), nullptr))
            return folder;
        const DWORD code = GetLastError();
        if (code != ERROR_ALREADY_EXISTS)
            throw Error(std::system_category().message(static_cast<int>(code)));
    }
    throw Error(Message(translatable("Spreadsheet", "no free folder name")));
}

void openWithDesktopProgram(const std::filesystem::path& file)
{
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32)
        return;
    throw Error(result == SE_ERR_NOASSOC
                    ? Message(translatable("Spreadsheet", "no program is associated with .xlsx files"))
                    : Message(std::system_category().message(static_cast<int>(GetLastError()))));
}

#else

std::filesystem::path temporaryFolder()
{
    const char* tmpdir = std::getenv("TMPDIR");
    // Relative ("tmp", "-x") it is taken from the working folder, and the path
    // the opener gets is absolute: it begins with "/", so that no program
    // takes it for an option.
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::absolute(std::filesystem::path(tmpdir && *tmpdir ? tmpdir : "/tmp"), error);
    return error ? std::filesystem::path("/tmp") : folder;
}

std::filesystem::path makePrivateFolder(const std::filesystem::path& parent)
{
    std::string pattern = (parent / "plataora-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) // makes it with mode 0700
        throw Error(std::generic_category().message(errno));
    return std::filesystem::path(buffer.data());
}

void openWithDesktopProgram(const std::filesystem::path& file)
{
    std::string program = "xdg-open";
    if (!file.is_absolute())
        throw Error(Message(translatable("Spreadsheet", "the path \"%1\" is not absolute"), file.string()));
    std::string argument = file.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (spawned != 0)
        throw Error(program + ": " + std::generic_category().message(spawned));
    // xdg-open returns once the program has started, except where it runs the
    // program itself and waits for it to close: a short wait tells a refusal
    // from a program that is running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        int state = 0;
        const pid_t done = waitpid(child, &state, WNOHANG);
        if (done == child) {
            if (WIFEXITED(state) && WEXITSTATUS(state) == 0)
                return;
            throw Error(WIFEXITED(state)
                            ? Message(translatable("Spreadsheet", "%1 exited with status %2"), program,
                                      WEXITSTATUS(state))
                            : Message(translatable("Spreadsheet", "%1 was stopped by a signal"), program));
        }
        if (done < 0)
            throw Error(program + ": " + std::generic_category().message(errno));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::thread([child] {
        int state = 0;
        waitpid(child, &state, 0);
    }).detach();
}

#endif

} // namespace plataora::spreadsheet::desktop
