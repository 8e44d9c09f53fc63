// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/teaching_load_tables.h"

#include <string_view>

namespace plataora::db {

// Only the "varchar" prefix decides: integer, real and whatever else is declared fall to Number.
tables::ColumnRole TeachingLoadColumn::role() const
{
    return std::string_view(sqlType).starts_with("varchar") ? tables::ColumnRole::Text
                                                            : tables::ColumnRole::Number;
}

int TeachingLoadColumn::width() const
{
    const std::string_view type(sqlType);
    constexpr std::string_view text = "varchar(";
    if (!type.starts_with(text))
        return 0;
    int width = 0;
    // Takes what lies between the opening bracket and the last character: for "varchar(100)", 12 -
    // 8 - 1 = 3 characters, "100", building 1, 10, 100. The declaration must end at its bracket
    // and hold digits alone there, as no character is checked.
    for (const char c : type.substr(text.size(), type.size() - text.size() - 1))
        width = width * 10 + (c - '0');
    return width;
}

// Built once, at the first call, so the reference stays good for later callers. A table's place in
// the list is its index in TablesFolder, which pairs it with the digest kept from the last load.
const std::vector<TeachingLoadTable>& teachingLoadTables()
{
    constexpr bool kAddedOrJoined = true;
    // Spelled out only where a server type follows, since the fields are filled by position.
    constexpr bool kShown = false;
    constexpr const char* kHours = "numeric(6,2)";
    static const std::vector<TeachingLoadTable> specs = {
        {"personal",
         "legom",
         {{"legom", "integer", kAddedOrJoined}, {"nume", "varchar(100)"}, {"functdid", "varchar(30)"}},
         // The export looks each person's norm up by name.
         {"legom", "nume"}},
        {"posturi",
         "legpost",
         {{"legpost", "integer", kAddedOrJoined},
          {"numarpost", "integer"},
          {"denpost", "varchar(30)"},
          {"acoperire", "varchar(2)"},
          {"legtit", "integer", kAddedOrJoined}},
         {"legpost", "legtit"}},
        {"catalog_ore",
         "idcatalog",
         {{"legpost", "integer", kAddedOrJoined},
          {"legdeclora", "integer", kAddedOrJoined},
          {"comasat", "varchar(1)"},
          {"an", "integer"},
          {"sectia", "varchar(20)"},
          {"semestrul", "integer"},
          {"materia", "varchar(100)"},
          {"curs", "real", kShown, kHours},
          {"seminar", "real", kShown, kHours},
          {"laborator", "real", kShown, kHours},
          {"proiect", "real", kShown, kHours},
          {"oreconv", "real", kAddedOrJoined, "numeric(8,2)"},
          {"formatia", "varchar(20)"},
          {"catedra", "varchar(60)"}},
         {"legdeclora", "legpost"}},
    };
    return specs;
}

// For personal and nume: "create index personal_nume_idx on personal (nume)". The table's name
// keeps the two legpost indexes apart, as SQLite index names are shared across a database.
std::string indexStatement(const TeachingLoadTable& table, const char* column)
{
    const std::string name(table.name);
    return "create index " + name + "_" + column + "_idx on " + name + " (" + column + ")";
}

} // namespace plataora::db
