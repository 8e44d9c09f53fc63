// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "data/dataset.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace plataora::data {

/// Every person's norm from one grouped query, run on the first lookup and
/// then answered from memory.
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
class NormsByName {
public:
    /// `query`: the dataset the grouped query runs in (the window's `qNorma`);
    /// `openAndWait` runs it and waits for its result.
    NormsByName(Dataset& query, std::function<void(Dataset&)> openAndWait)
        : query_(query), openAndWait_(std::move(openAndWait))
    { }
    double normFor(const std::string& personName);

private:
    void load();

    Dataset& query_;
    std::function<void(Dataset&)> openAndWait_;
    bool loaded_ = false;
    std::unordered_map<std::string, double> norms_;
};

} // namespace plataora::data
