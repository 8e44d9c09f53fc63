// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "data/dataset.h"
#include "export/export_interfaces.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plataora::app {

/// The summary query as the export walks it. Its grid does not follow the walk
/// record by record, which would cost more than the export itself; it is shown
/// the record the walk stopped at once the source goes.
class DatasetExportSource : public ExportDataset {
public:
    explicit DatasetExportSource(data::Dataset& dataset) : dataset_(dataset) { dataset_.disableControls(); }
    ~DatasetExportSource() override { dataset_.enableControls(); }
    DatasetExportSource(const DatasetExportSource&) = delete;
    DatasetExportSource& operator=(const DatasetExportSource&) = delete;
    void first() override;
    void next() override;
    int recordCount() override;
    std::string fieldAsText(std::string_view field) override;
    double fieldAsFloat(std::string_view field) override;

private:
    /// The field's column, looked up once per export (-1: the result has none).
    int columnOf(std::string_view field);
    /// The current record's value, or null where the dataset must answer itself.
    const QVariant* currentValue(std::string_view field);

    data::Dataset& dataset_;
    std::vector<std::pair<std::string, int>> columns_;
};

/// Every person's norm from one grouped query, run on the first lookup of an
/// export and then answered from memory.
///
/// It gives what the per-person norm query gives for every name the export looks
/// up: the names of `personal`, as the summary delivers them. The grouped query has the
/// same conditions without the name condition and groups by `nume` on the
/// column's own equality, which may fold case or accents, so a group can hold
/// several spellings under one of them. Every row of `personal` is joined back
/// to its group on that same equality, the one `pe.nume = :nume` applies, so
/// each spelling gets the sum the per-person query would give for it. A name no
/// row matches gets 0, as the per-person query's NULL sum reads as 0; rows
/// without a name reach no group, as NULL = :nume is never true. The hours may
/// be added in another order than the per-person query adds them, which can
/// change the last bits of a floating sum, far below the hundredth the sheet
/// shows. One statement reads one consistent snapshot, so every norm on the
/// sheet comes from the same moment. The cost is one pass over the catalogue
/// instead of one per person.
class GroupedNormLookup : public NormLookup {
public:
    /// `openAndWait` runs the query and waits for its result.
    GroupedNormLookup(data::Dataset& query, std::function<void(data::Dataset&)> openAndWait)
        : query_(query), openAndWait_(std::move(openAndWait))
    { }
    double normFor(const std::string& personName) override;

private:
    void load();

    data::Dataset& query_;
    std::function<void(data::Dataset&)> openAndWait_;
    bool loaded_ = false;
    std::unordered_map<std::string, double> norms_;
};

/// The window's busy cursor and plain message box.
class WindowExportUi : public ExportUi {
public:
    void setBusyCursor(bool busy) override;
    void showReport(const Message& report) override;
};

} // namespace plataora::app
