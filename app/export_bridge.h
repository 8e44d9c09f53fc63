#pragma once

#include "data/dataset.h"
#include "export/export_interfaces.h"

#include <string>
#include <unordered_map>
#include <string_view>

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
    data::Dataset& dataset_;
};

/// Every person's norm from one grouped query, run on the first lookup of an
/// export and then answered from memory.
///
/// It gives exactly what the per-person norm query gives. The grouped query has the same
/// joins and conditions without the name condition, grouped by `nume`; a group
/// holds the rows whose `nume` the engine finds equal, the same equality that
/// `pe.nume = :nume` applies, so the group of a name sums the rows the
/// per-person query would sum. Lookups compare the name text exactly as the
/// summary delivered it, as the bound parameter does. A name no row matches has
/// no group and gets 0, as the per-person query's NULL sum reads as 0; rows
/// without a name form a NULL group that no lookup can reach, as NULL = :nume
/// is never true. One statement reads one consistent snapshot, so every norm on
/// the sheet comes from the same moment. The cost is one pass over the
/// catalogue instead of one per person.
class GroupedNormLookup : public NormLookup {
public:
    explicit GroupedNormLookup(data::Dataset& query) : query_(query) {}
    double normFor(const std::string& personName) override;

private:
    void load();

    data::Dataset& query_;
    bool loaded_ = false;
    std::unordered_map<std::string, double> norms_;
};

/// The window's busy cursor and plain message box.
class WindowExportUi : public ExportUi {
public:
    void setBusyCursor(bool busy) override;
    void showReport(const std::string& text) override;
};

/// Unicode upper-casing of UTF-8 text.
std::string upperCaseUtf8(std::string_view text);

} // namespace plataora::app
