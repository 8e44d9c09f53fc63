// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A summary, norms and a window stand-in for driving the export without Qt.

#include "common/error.h"
#include "export/export_interfaces.h"
#include "export/export_run.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plataora::test {

struct SummaryRecord {
    std::string numarpost;
    std::string denpost;
    std::string nume;
    std::string functdid;
    std::optional<double> oreconv; // nullopt: NULL
};

/// Persons of one record each, named by letters only (digits would make the
/// names texts kept with an apostrophe): every other row of the sheet a totals row.
inline std::vector<SummaryRecord> onePositionEach(int persons)
{
    std::vector<SummaryRecord> records;
    for (int i = 0; i < persons; ++i) {
        const std::string letters = {char('a' + i / 26 % 26), char('a' + i % 26)};
        records.push_back({"7", "P", "Pop" + letters + " Ana", "Lect.", 1});
    }
    return records;
}

/// The summary query's records in memory; "closed" behaves as before a refresh.
class MemorySummary : public ExportDataset {
public:
    explicit MemorySummary(std::vector<SummaryRecord> records, bool open = true)
        : records_(std::move(records)), open_(open)
    { }

    void first() override
    {
        check();
        current_ = 0;
        moves.push_back(0);
    }
    void next() override
    {
        check();
        if (current_ + 1 < records_.size())
            ++current_;
        else
            atEnd = true;
        moves.push_back(static_cast<int>(current_));
    }
    int recordCount() override
    {
        check();
        return static_cast<int>(records_.size());
    }
    std::string fieldAsText(std::string_view field) override
    {
        const SummaryRecord& r = current();
        if (field == "numarpost")
            return r.numarpost;
        if (field == "denpost")
            return r.denpost;
        if (field == "nume")
            return r.nume;
        if (field == "functdid")
            return r.functdid;
        if (field == "oreconv")
            return r.oreconv ? std::to_string(*r.oreconv) : "";
        throw Error(ErrorKind::Database, "Query2: Field '" + std::string(field) + "' not found");
    }
    double fieldAsFloat(std::string_view field) override
    {
        if (field != "oreconv")
            throw Error(ErrorKind::Database, "Query2: Field '" + std::string(field) + "' not found");
        return current().oreconv.value_or(0.0);
    }

    std::vector<int> moves;
    bool atEnd = false;

private:
    void check() const
    {
        if (!open_)
            throw Error(ErrorKind::Database, "Query2: Cannot perform this operation on a closed dataset");
    }
    const SummaryRecord& current() const
    {
        check();
        return records_.at(current_);
    }

    std::vector<SummaryRecord> records_;
    bool open_;
    std::size_t current_ = 0;
};

/// Norms by name text; records every name asked for.
class MemoryNorms : public NormLookup {
public:
    explicit MemoryNorms(std::map<std::string, double> norms = {}) : norms_(std::move(norms)) { }
    double normFor(const std::string& name) override
    {
        asked.push_back(name);
        auto it = norms_.find(name);
        return it == norms_.end() ? 0.0 : it->second;
    }
    std::vector<std::string> asked;

private:
    std::map<std::string, double> norms_;
};

/// Records the cursor changes and the reports, in order.
class RecordingUi : public ExportUi {
public:
    void setBusyCursor(bool busy) override { events.push_back(busy ? "busy" : "normal"); }
    void showReport(const Message& report) override
    {
        events.push_back("report: " + report.english());
        reports.push_back(report);
    }
    std::vector<std::string> events;
    /// The reports as given, sentences and arguments apart.
    std::vector<Message> reports;
};

} // namespace plataora::test
