#pragma once

// The reader of Paradox and dBASE tables lives in tables/ now.

#include "tables/dbase_table.h"
#include "tables/paradox_table.h"
#include "tables/table.h"
