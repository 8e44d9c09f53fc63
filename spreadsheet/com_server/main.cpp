// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The built-in spreadsheet served out of process as a COM local server:
//
//   plataora-spreadsheet-server /RegServer [ProgID ...]   registers the class (machine-wide)
//   plataora-spreadsheet-server -Embedding                how COM starts it

#include "spreadsheet/com_server/server.h"

int main() { return plataora::spreadsheet::com_server::serverMain(nullptr); }
