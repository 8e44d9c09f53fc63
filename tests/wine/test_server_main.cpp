// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A test build of the built-in spreadsheet's COM server, registered in place of
// the program's by scripts/wine-tests.sh. It reads its hooks from the
// environment COM starts it with:
//   PLATAORA_SHEET_DUMP               on the hand-over, the workbook is written as usual but,
//                                     instead of being opened, its sheet's dump goes to this
//                                     file, the workbook's path to the same name + ".path", and
//                                     the locales the calls came with (hexadecimal, one a line)
//                                     to the same name + ".locales"
//   PLATAORA_SERVER_EXIT_AFTER_CALLS  the process ends abruptly at that served call
//   PLATAORA_SERVER_COUNTS            as the process ends, what it served goes to this file
//                                     (lookups, invokes, round_trips, busy_seconds); without
//                                     PLATAORA_SHEET_DUMP the workbook is written and not opened

#include "common/error.h"
#include "common/text_encoding.h"
#include "spreadsheet/com_server/server.h"
#include "spreadsheet/hand_over/workbook_opener.h"
#include "spreadsheet/model/sheet_dump.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace plataora;

void writeDump(const std::filesystem::path& workbook, const std::wstring& dumpFile)
{
    const auto application = spreadsheet::com_server::lastApplication();
    const auto sheet = application ? application->activeSheet() : nullptr;
    if (!sheet)
        throw Error("there is no sheet to dump");
    std::ofstream(std::filesystem::path(dumpFile + L".path"), std::ios::binary) << utf8FromPath(workbook);
    std::ofstream locales(std::filesystem::path(dumpFile + L".locales"), std::ios::binary);
    for (const automation::Lcid locale : spreadsheet::com_server::callLocales()) {
        char line[16];
        std::snprintf(line, sizeof line, "%04X\n", static_cast<unsigned>(locale));
        locales << line;
    }
    std::ofstream dump{std::filesystem::path(dumpFile), std::ios::binary};
    dump << spreadsheet::dumpSheet(*sheet);
    if (!dump)
        throw Error("the dump could not be written");
}

std::wstring environment(const wchar_t* name)
{
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    return length && length < 32768 ? std::wstring(buffer, length) : std::wstring();
}

std::wstring countsFile;

void writeCounts()
{
    const auto counts = spreadsheet::com_server::servedCounts();
    std::ofstream out{std::filesystem::path(countsFile), std::ios::binary};
    out << "lookups " << counts.lookupsAndInvokes - counts.invokes << "\ninvokes " << counts.invokes
        << "\nround_trips " << counts.messages << "\nbusy_seconds " << counts.servingSeconds << "\n";
}

void prepareFromEnvironment()
{
    const std::wstring dumpFile = environment(L"PLATAORA_SHEET_DUMP");
    countsFile = environment(L"PLATAORA_SERVER_COUNTS");
    if (!dumpFile.empty())
        spreadsheet::setWorkbookOpener(
            [dumpFile](const std::filesystem::path& file) { writeDump(file, dumpFile); });
    else if (!countsFile.empty())
        spreadsheet::setWorkbookOpener([](const std::filesystem::path& file) {
            std::error_code ignored;
            std::filesystem::remove_all(file.parent_path(), ignored);
        });
    if (!countsFile.empty())
        std::atexit(writeCounts);
    const std::wstring exitAfter = environment(L"PLATAORA_SERVER_EXIT_AFTER_CALLS");
    if (!exitAfter.empty())
        spreadsheet::com_server::exitAfterCalls(std::wcstol(exitAfter.c_str(), nullptr, 10));
}

} // namespace

int main() { return plataora::spreadsheet::com_server::serverMain(prepareFromEnvironment); }
