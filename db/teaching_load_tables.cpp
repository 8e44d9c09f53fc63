// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "db/teaching_load_tables.h"

#include <string_view>

namespace plataora::db {

legacy::ColumnRole TeachingLoadColumn::role() const
{
    return std::string_view(sqlType).starts_with("varchar") ? legacy::ColumnRole::Text
                                                            : legacy::ColumnRole::Number;
}

const std::vector<TeachingLoadTable>& teachingLoadTables()
{
    constexpr bool kAddedOrJoined = true;
    static const std::vector<TeachingLoadTable> specs = {
        {"personal",
         {{"legom", "integer", kAddedOrJoined}, {"nume", "varchar(100)"}, {"functdid", "varchar(30)"}}},
        {"posturi",
         {{"legpost", "integer", kAddedOrJoined},
          {"numarpost", "integer"},
          {"denpost", "varchar(30)"},
          {"acoperire", "varchar(2)"},
          {"legtit", "integer", kAddedOrJoined}}},
        {"catalog_ore",
         {{"legpost", "integer", kAddedOrJoined},
          {"legdeclora", "integer", kAddedOrJoined},
          {"comasat", "varchar(1)"},
          {"an", "integer"},
          {"sectia", "varchar(20)"},
          {"semestrul", "integer"},
          {"materia", "varchar(100)"},
          {"curs", "real"},
          {"seminar", "real"},
          {"laborator", "real"},
          {"proiect", "real"},
          {"oreconv", "real", kAddedOrJoined},
          {"formatia", "varchar(20)"},
          {"catedra", "varchar(60)"}}},
    };
    return specs;
}

} // namespace plataora::db
