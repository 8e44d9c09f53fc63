// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of one late-bound call on the built-in spreadsheet, the export's unit of
// work: the name looked up, the arguments packed, the member run, the result
// handed back.

#include "automation/automation.h"
#include "export/export_run.h"
#include "spreadsheet/objects/builtin_application.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using plataora::automation::AutomationObject;
using plataora::automation::callMethod;
using plataora::automation::getProperty;
using plataora::automation::setProperty;
using plataora::automation::Value;

/// A fresh application with one workbook of one sheet, as the export opens it.
struct Session {
    Session()
    {
        plataora::spreadsheet::registerBuiltInApplication();
        application = plataora::automation::createObject("Excel.Application");
        const AutomationObject books = getProperty(application, "Workbooks");
        callMethod(books, "Add");
        sheet =
            getProperty(AutomationObject(getProperty(books, "Item", Value::i4(1))), "Sheets", Value::i4(1));
    }
    AutomationObject application;
    AutomationObject sheet;
};

// Rows cycle so the sheet grows to an export's size and no further.
constexpr std::int32_t kRows = 100000;

void GetName(benchmark::State& state)
{
    Session s;
    for (auto _ : state)
        benchmark::DoNotOptimize(getProperty(s.sheet, "Name"));
}
BENCHMARK(GetName);

void GetRange(benchmark::State& state)
{
    Session s;
    std::int32_t row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            getProperty(s.sheet, "Range", Value::text(plataora::cellReference('D', row + 2))));
        row = (row + 1) % kRows;
    }
}
BENCHMARK(GetRange);

void PutValueText(benchmark::State& state)
{
    Session s;
    const AutomationObject cell = getProperty(s.sheet, "Range", Value::text("D2"));
    const Value name = Value::text("POPESCU Ion");
    for (auto _ : state)
        setProperty(cell, "Value", name);
}
BENCHMARK(PutValueText);

void PutValueNumberText(benchmark::State& state)
{
    Session s;
    const AutomationObject cell = getProperty(s.sheet, "Range", Value::text("G2"));
    const Value hours = Value::text("12.50");
    for (auto _ : state)
        setProperty(cell, "Value", hours);
}
BENCHMARK(PutValueNumberText);

void GetValue(benchmark::State& state)
{
    Session s;
    const AutomationObject cell = getProperty(s.sheet, "Range", Value::text("G2"));
    setProperty(cell, "Value", Value::text("12.50"));
    for (auto _ : state)
        benchmark::DoNotOptimize(getProperty(cell, "Value"));
}
BENCHMARK(GetValue);

// What the export does per cell: a Range get and a Value put, down the rows.
void WriteCell(benchmark::State& state)
{
    Session s;
    std::int32_t row = 0;
    const Value name = Value::text("POPESCU Ion");
    for (auto _ : state) {
        setProperty(AutomationObject(
                        getProperty(s.sheet, "Range", Value::text(plataora::cellReference('D', row + 2)))),
                    "Value", name);
        row = (row + 1) % kRows;
    }
}
BENCHMARK(WriteCell);

// What a totals row does per format: the row's Font, then Bold put.
void PutRowBold(benchmark::State& state)
{
    Session s;
    std::int32_t row = 0;
    for (auto _ : state) {
        const AutomationObject range =
            getProperty(s.sheet, "Range", Value::text(plataora::rowRangeReference(row + 2)));
        setProperty(AutomationObject(getProperty(range, "Font")), "Bold", Value::boolean(true));
        row = (row + 1) % kRows;
    }
}
BENCHMARK(PutRowBold);

} // namespace

BENCHMARK_MAIN();
