// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The per-person norm query the export once ran for every person; the grouped
// lookup is checked against it.

#include "data/dataset.h"
#include "export/export_interfaces.h"

#include <functional>
#include <string>

namespace plataora::test {

/// The norm query run for one person at a time: closed, given its text and the
/// name as a bound parameter, and opened; one row gives the norm.
class PersonNormQuery : public NormLookup {
public:
    /// `openAndWait` runs the query and waits for its result.
    PersonNormQuery(data::Dataset& query, std::function<void(data::Dataset&)> openAndWait)
        : query_(query), openAndWait_(std::move(openAndWait))
    { }
    double normFor(const std::string& personName) override;

private:
    data::Dataset& query_;
    std::function<void(data::Dataset&)> openAndWait_;
};

} // namespace plataora::test
