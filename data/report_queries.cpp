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

// The joins and conditions of a person's base-norm hours, shared by the
// per-person query and the grouped one so that the two cannot drift apart.
QStringList normConditionLines()
{
    return {
        QStringLiteral("     from catalog_ore co, posturi po, personal pe"),
        QStringLiteral("where co.legpost = po.legpost"),
        QStringLiteral("and co.legdeclora = pe.legom"),
        QStringLiteral("and pe.legom = po.legtit"),
        QStringLiteral("and co.comasat<>'C'"),
        QStringLiteral("and co.legpost<>99999"),
        QStringLiteral("and po.acoperire='NB'"),
    };
}

} // namespace

QStringList normQueryLines()
{
    return QStringList{QStringLiteral("select sum(co.oreconv) as norma")} + normConditionLines()
        + QStringList{QStringLiteral("and pe.nume = :nume")};
}

QStringList normsByNameQueryLines()
{
    return QStringList{QStringLiteral("select pe.nume, sum(co.oreconv) as norma")}
        + normConditionLines() + QStringList{QStringLiteral("group by pe.nume")};
}

} // namespace plataora::data
