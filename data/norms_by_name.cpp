// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "data/norms_by_name.h"

#include "data/report_queries.h"

namespace plataora::data {

double NormsByName::normFor(const std::string& personName)
{
    // The flag is set at the very end of load(), so if the query throws, the next lookup runs it
    // again.
    if (!loaded_)
        load();
    const auto found = norms_.find(personName);
    return found == norms_.end() ? 0.0 : found->second;
}

void NormsByName::load()
{
    query_.close();
    query_.setLines(normsByNameQueryLines());
    openAndWait_(query_);
    const int count = query_.recordCount();
    norms_.reserve(static_cast<std::size_t>(count));
    const int nameField = query_.fieldIndex(QStringLiteral("nume"));
    const int normField = query_.fieldIndex(QStringLiteral("norma"));
    for (int row = 0; row < count; ++row) {
        const QVariant& name = query_.valueAt(row, nameField);
        // A null name would turn into an empty string and become a key of its own.
        if (name.isNull())
            continue;
        // emplace() keeps the first entry for a name. Two people with the same name bring two rows
        // with the same sum, so the second one changes nothing.
        norms_.emplace(name.toString().toStdString(),
                       Dataset::floatOf(query_.valueAt(row, normField), QStringLiteral("norma")));
    }
    // The rows are in the map; the dataset need not hold them twice.
    query_.close();
    loaded_ = true;
}

} // namespace plataora::data
