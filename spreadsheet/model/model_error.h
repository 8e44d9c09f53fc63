// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "common/message.h"

namespace plataora::spreadsheet {

/// A failure of the spreadsheet itself, whatever form the call that met it had:
/// the automation objects turn it into a status where they answer the call.
struct ModelError {
    enum class Kind {
        refused, // the spreadsheet will not do it ("Application-defined or object-defined error")
        workbookNotSaved, // the hand-over could not write the workbook
        workbookNotOpened, // the workbook was written but could not be opened
    };
    Kind kind;
    /// What the caller is told: a sentence of the program's own where it
    /// explains a failure of the hand-over.
    Message description;
};

} // namespace plataora::spreadsheet
