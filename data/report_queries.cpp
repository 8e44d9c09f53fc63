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

QStringList normQueryLines()
{
    return {
        QStringLiteral("select sum(co.oreconv) as norma"),
        QStringLiteral("     from catalog_ore co, posturi po, personal pe"),
        QStringLiteral("where co.legpost = po.legpost"),
        QStringLiteral("and co.legdeclora = pe.legom"),
        QStringLiteral("and pe.legom = po.legtit"),
        QStringLiteral("and co.comasat<>'C'"),
        QStringLiteral("and co.legpost<>99999"),
        QStringLiteral("and po.acoperire='NB'"),
        QStringLiteral("and pe.nume = :nume"),
    };
}

QStringList normsByNameQueryLines()
{
    // The same joins and conditions as the per-person query, without the name
    // condition and grouped by it instead.
    return {
        QStringLiteral("select pe.nume, sum(co.oreconv) as norma"),
        QStringLiteral("     from catalog_ore co, posturi po, personal pe"),
        QStringLiteral("where co.legpost = po.legpost"),
        QStringLiteral("and co.legdeclora = pe.legom"),
        QStringLiteral("and pe.legom = po.legtit"),
        QStringLiteral("and co.comasat<>'C'"),
        QStringLiteral("and co.legpost<>99999"),
        QStringLiteral("and po.acoperire='NB'"),
        QStringLiteral("group by pe.nume"),
    };
}

} // namespace plataora::data
