// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/app/person_norm_query.h"

#include "data/report_queries.h"

namespace plataora::test {

double PersonNormQuery::normFor(const std::string& personName)
{
    query_.close();
    query_.clearText();
    for (const QString& line : data::normQueryLines())
        query_.addLine(line);
    query_.setParameter(QString::fromLatin1(data::kNormNameParameter), QString::fromStdString(personName));
    openAndWait_(query_);
    if (query_.recordCount() != 1)
        return 0;
    return query_.fieldAsFloat(QStringLiteral("norma"));
}

} // namespace plataora::test
