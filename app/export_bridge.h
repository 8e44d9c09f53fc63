// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "data/dataset.h"
#include "data/norms_by_name.h"
#include "export/export_interfaces.h"

#include <functional>
#include <string>
#include <string_view>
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

/// The export's norms, every person's from one grouped query (data::NormsByName).
class GroupedNormLookup : public NormLookup {
public:
    /// `openAndWait` runs the query and waits for its result.
    GroupedNormLookup(data::Dataset& query, std::function<void(data::Dataset&)> openAndWait)
        : norms_(query, std::move(openAndWait))
    { }
    double normFor(const std::string& personName) override { return norms_.normFor(personName); }

private:
    data::NormsByName norms_;
};

/// The window's busy cursor and plain message box.
class WindowExportUi : public ExportUi {
public:
    void setBusyCursor(bool busy) override;
    void showReport(const Message& report) override;
};

} // namespace plataora::app
