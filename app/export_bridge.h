#pragma once

#include "data/dataset.h"
#include "export/export_interfaces.h"

#include <string>
#include <string_view>

namespace plataora::app {

/// The summary query as the export walks it.
class DatasetExportSource : public ExportDataset {
public:
    explicit DatasetExportSource(data::Dataset& dataset) : dataset_(dataset) {}
    void first() override;
    void next() override;
    int recordCount() override;
    std::string fieldAsText(std::string_view field) override;
    double fieldAsFloat(std::string_view field) override;

private:
    data::Dataset& dataset_;
};

/// The norm query run for one person at a time: closed, given its text and the
/// name as a bound parameter, and opened; one row gives the norm.
class PersonNormQuery : public NormLookup {
public:
    explicit PersonNormQuery(data::Dataset& query) : query_(query) {}
    double normFor(const std::string& personName) override;

private:
    data::Dataset& query_;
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
