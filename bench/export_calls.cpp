// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole export run, timed, on a summary made in memory, through whatever
// answers to "Excel.Application": the built-in spreadsheet in this process
// (Linux), or under Windows and Wine the application COM finds, which the
// out-of-process benchmark registers as the built-in spreadsheet's COM server.
// Prints one line of figures per run, key=value, for bench/bench.py:
//
//   plataora-bench-export-calls --records N [--per-person K] [--repeat R] [--probe M]
//
// --probe also times M calls of a member that does nothing but answer
// (Application.SheetsInNewWorkbook), the cost of one call by itself. In this
// process the calls are counted by a wrapper round the application; out of
// process the server counts them (PLATAORA_SERVER_COUNTS, tests/wine/test_server_main.cpp)
// and this program reads its file once the server has gone.

#include "automation/automation.h"
#include "export/export_interfaces.h"
#include "export/export_state.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "spreadsheet/objects/application_object.h"
#include "spreadsheet/objects/builtin_application.h"
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace plataora;
using namespace plataora::automation;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A faculty's summary: persons with `perPerson` positions each, names, grades and hours as the sample has them.
class SyntheticSummary final : public ExportDataset {
public:
    SyntheticSummary(int records, int perPerson) : records_(records), perPerson_(perPerson) { }
    void first() override { current_ = 0; }
    void next() override
    {
        if (current_ + 1 < records_)
            ++current_;
    }
    int recordCount() override { return records_; }
    std::string fieldAsText(std::string_view field) override
    {
        const int person = current_ / perPerson_;
        static const char* const grades[] = {"Prof.", "Conf.", "Lect.", "Asist."};
        if (field == "numarpost")
            return std::to_string(100 + current_);
        if (field == "denpost")
            return grades[(current_ + person) % 4];
        if (field == "nume")
            return "Popescu" + std::to_string(person) + " Ion Maria";
        if (field == "functdid")
            return grades[person % 4];
        return {};
    }
    double fieldAsFloat(std::string_view) override { return 0.25 * (current_ % 57); }

private:
    int records_;
    int perPerson_;
    int current_ = 0;
};

class SyntheticNorms final : public NormLookup {
public:
    double normFor(const std::string& name) override { return name.size() % 3 ? 12.5 : 0; }
};

class QuietUi final : public ExportUi {
public:
    void setBusyCursor(bool) override { }
    void showReport(const Message& report) override { failure = report.english(); }
    std::string failure;
};

std::string argument(int argc, char** argv, const char* name, const char* fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return fallback;
}

struct Counts {
    long long lookups = -1;
    long long invokes = -1;
    long long roundTrips = -1;
    double serverBusySeconds = -1;
};

#ifndef _WIN32
Counts inProcessCounts;

/// Counts the lookups and calls made through it and every object it hands out.
class CountingDispatch final : public RefCounted<Dispatch> {
public:
    explicit CountingDispatch(Ref<Dispatch> inner) : inner_(std::move(inner)) { }
    HResult getIDsOfNames(std::string_view name, Lcid locale, DispId* id) override
    {
        ++inProcessCounts.lookups;
        return inner_->getIDsOfNames(name, locale, id);
    }
    HResult invoke(DispId id, Lcid locale, std::uint16_t flags, DispParams& params, Value* result,
                   ExcepInfo* info) override
    {
        ++inProcessCounts.invokes;
        // An object handed out comes back as itself, as COM gives a server its own object back.
        for (Value& argument : params.args)
            if (argument.type() == VarType::Dispatch)
                if (const auto* counted = dynamic_cast<const CountingDispatch*>(argument.asDispatch()))
                    argument = Value::dispatch(counted->inner_.get());
        const HResult hr = inner_->invoke(id, locale, flags, params, result, info);
        if (succeeded(hr) && result && result->type() == VarType::Dispatch) {
            Ref<Dispatch> wrapped =
                Ref<Dispatch>::adopt(new CountingDispatch(Ref<Dispatch>::share(result->asDispatch())));
            *result = Value::dispatch(wrapped.get());
        }
        return hr;
    }

private:
    Ref<Dispatch> inner_;
};

void prepare(bool counted)
{
    spreadsheet::registerBuiltInApplication();
    // The workbook is written as the hand-over writes it; only no program is started.
    spreadsheet::setWorkbookOpener([](const std::filesystem::path& file) {
        std::error_code ignored;
        std::filesystem::remove_all(file.parent_path(), ignored);
    });
    if (counted)
        registerClass("Excel.Application", [] {
            Ref<Dispatch> inner = Ref<Dispatch>::adopt(
                new spreadsheet::ApplicationObject(std::make_shared<spreadsheet::Application>()));
            return Ref<Dispatch>::adopt(new CountingDispatch(std::move(inner)));
        });
    inProcessCounts = {0, 0, 0, 0};
}

Counts finish() { return inProcessCounts; }
#else
std::filesystem::path countsFile;

void prepare(bool)
{
    countsFile = std::filesystem::temp_directory_path()
        / ("plataora-bench-counts-" + std::to_string(GetCurrentProcessId()) + ".txt");
    std::filesystem::remove(countsFile);
    SetEnvironmentVariableW(L"PLATAORA_SERVER_COUNTS", countsFile.c_str());
}

/// The server's counts, written as it ends once the run's last object is released.
Counts finish()
{
    Counts counts;
    for (int waited = 0; waited < 200 && !std::filesystem::exists(countsFile); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(countsFile);
    std::string key;
    while (in >> key) {
        if (key == "lookups")
            in >> counts.lookups;
        else if (key == "invokes")
            in >> counts.invokes;
        else if (key == "round_trips")
            in >> counts.roundTrips;
        else if (key == "busy_seconds")
            in >> counts.serverBusySeconds;
    }
    in.close();
    std::filesystem::remove(countsFile);
    return counts;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    const int records = std::atoi(argument(argc, argv, "--records", "1000").c_str());
    const int perPerson = std::max(1, std::atoi(argument(argc, argv, "--per-person", "5").c_str()));
    const int repeat = std::max(1, std::atoi(argument(argc, argv, "--repeat", "1").c_str()));
    const int probe = std::atoi(argument(argc, argv, "--probe", "0").c_str());
    if (failed(initializeForThisThread())) {
        std::fprintf(stderr, "automation could not be initialised\n");
        return 1;
    }
    const std::filesystem::path settings = std::filesystem::temp_directory_path() / "plataora-bench-export";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "Ravelis.ini", std::ios::binary) << "[ANTET]\r\nAcronim=FIESC\r\n";

    for (int run = 0; run < repeat; ++run) {
        prepare(true);
        SyntheticSummary summary(records, perPerson);
        QuietUi ui;
        const Clock::time_point start = Clock::now();
        double seconds = 0;
        {
            ExportState state(std::make_unique<SyntheticNorms>());
            state.run(summary, settings, ui);
            seconds = secondsSince(start);
        }
        const Counts counts = finish();
        if (!ui.failure.empty()) {
            std::fprintf(stderr, "the export failed: %s\n", ui.failure.c_str());
            return 1;
        }
        std::printf("records=%d seconds=%.6f lookups=%lld calls=%lld round_trips=%lld server_busy=%.6f "
                    "calls_per_record=%.4f round_trips_per_record=%.4f us_per_call=%.2f\n",
                    records, seconds, counts.lookups, counts.invokes, counts.roundTrips,
                    counts.serverBusySeconds, records ? double(counts.invokes) / records : 0.0,
                    records && counts.roundTrips >= 0 ? double(counts.roundTrips) / records : -1.0,
                    counts.invokes > 0 ? seconds * 1e6 / double(counts.invokes + counts.lookups) : 0.0);
        std::fflush(stdout);
    }

    if (probe > 0) {
        // What one call costs by itself: a new application, then a member that
        // only answers, looked up and called as the export calls every member.
        prepare(false);
        const Clock::time_point created = Clock::now();
        double probeSeconds = 0;
        double createSeconds = 0;
        {
            AutomationObject application = createObject("Excel.Application");
            createSeconds = secondsSince(created);
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < probe; ++i)
                getProperty(application, "SheetsInNewWorkbook");
            probeSeconds = secondsSince(start);
        }
        const Counts counts = finish();
        std::printf("probe_calls=%d create_seconds=%.6f probe_seconds=%.6f us_per_round_trip=%.2f "
                    "probe_round_trips=%lld probe_server_busy=%.6f\n",
                    probe, createSeconds, probeSeconds, probeSeconds * 1e6 / (2.0 * probe), counts.roundTrips,
                    counts.serverBusySeconds);
    }
    std::error_code ignored;
    std::filesystem::remove_all(settings, ignored);
    return 0;
}
