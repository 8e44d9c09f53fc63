// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "data/report_queries.h"

namespace plataora::data {

QStringList unallocatedHoursQueryLines()
{
    return {
        QStringLiteral("select po.numarpost, po.denpost,"),
        QStringLiteral("      co.an, co.sectia, co.semestrul, co.materia, "),
        QStringLiteral("      co.curs, co.seminar, co.laborator, co.proiect, "),
        QStringLiteral("      co.oreconv, co.formatia "),
        QStringLiteral("          from catalog_ore co, posturi po"),
        QStringLiteral("where co.legpost=po.legpost"),
        QStringLiteral("and co.legdeclora=0"),
        QStringLiteral("and comasat<>'C'"),
    };
}

QStringList payByTheHourQueryLines()
{
    return {
        QStringLiteral("select co.catedra as departament, "),
        QStringLiteral("           po.numarpost, po.denpost, pe.nume, pe.functdid, "),
        QStringLiteral("           sum(co.oreconv) as oreconv"),
        QStringLiteral("     from catalog_ore co, posturi po, personal pe"),
        QStringLiteral("where co.legdeclora = pe.legom"),
        QStringLiteral("and co.legpost = po.legpost"),
        QStringLiteral("and co.comasat<>'C'"),
        QStringLiteral("and po.acoperire='PO'"),
        QStringLiteral("and co.legdeclora<>0"),
        QStringLiteral("group by co.catedra, po.numarpost, po.denpost, pe.nume, pe.functdid"),
        QStringLiteral("order by pe.nume, po.numarpost"),
    };
}

namespace {

// The conditions of a person's base-norm hours, shared by the per-person query
// and the grouped one so that the two cannot drift apart. They name only the
// columns of `co` that the grouped query's pre-aggregation keeps.
QStringList normConditionLines()
{
    return {
        QStringLiteral("where co.legpost = po.legpost"), QStringLiteral("and co.legdeclora = pe.legom"),
        QStringLiteral("and pe.legom = po.legtit"),      QStringLiteral("and co.comasat<>'C'"),
        QStringLiteral("and co.legpost<>99999"),         QStringLiteral("and po.acoperire='NB'"),
    };
}

} // namespace

QStringList normQueryLines()
{
    return QStringList{QStringLiteral("select sum(co.oreconv) as norma"),
                       QStringLiteral("     from catalog_ore co, posturi po, personal pe")}
    + normConditionLines() + QStringList{QStringLiteral("and pe.nume = :nume")};
}

QStringList normsByNameQueryLines()
{
    // The catalogue is read once, front to back: its rows are first summed per
    // position, person and code, keeping only rows whose position is a base-norm
    // position of that same person (a filter the conditions below imply, so it
    // changes no sum), and the per-person conditions then apply to those few
    // sums. The unary plus keeps SQLite from walking an index of the catalogue
    // instead, which reads the file at random and was several times slower.
    //
    // Names are grouped by the column's own equality, which may fold case or
    // accents (SQLite NOCASE, citext, a nondeterministic ICU collation); the
    // group then carries one spelling only. Joining every row of `personal`
    // back on that same equality gives each spelling its group's sum: exactly
    // what the per-person query gives for it.
    return QStringList{
               QStringLiteral("with norms as ("),
               QStringLiteral("select pe.nume, sum(co.oreconv) as norma"),
               QStringLiteral("     from (select +legpost as legpost, +legdeclora as legdeclora, comasat,"),
               QStringLiteral("                  sum(oreconv) as oreconv"),
               QStringLiteral("           from catalog_ore"),
               QStringLiteral("           where (+legpost, +legdeclora) in"),
               QStringLiteral("                 (select legpost, legtit from posturi where acoperire='NB')"),
               QStringLiteral(
                   "           group by +legpost, +legdeclora, comasat) co, posturi po, personal pe"),
           }
    + normConditionLines()
        + QStringList{
            QStringLiteral("group by pe.nume)"),
            QStringLiteral("select pe.nume, norms.norma from personal pe, norms where pe.nume = norms.nume"),
        };
}

} // namespace plataora::data
