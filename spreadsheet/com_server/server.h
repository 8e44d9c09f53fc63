// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The built-in spreadsheet's COM local server (Windows only): the class
// factory, the registration and the serving loop. The program is a thin main
// around serverMain; a test build of it prepares the process first.

#include "automation/automation_types.h"
#include "spreadsheet/model/application.h"

#include <memory>
#include <vector>

namespace plataora::spreadsheet::com_server {

/// Runs the command line: /RegServer [ProgID ...] registers the class, -Embedding
/// serves it. Where it serves, `prepare` (if any) runs first, in the serving process.
int serverMain(void (*prepare)());

/// The application the class factory made last, while it lives.
std::shared_ptr<Application> lastApplication();

/// Ends the process abruptly at the `count`th call it serves from now.
void exitAfterCalls(long count);

/// What the server has served so far: name lookups and member calls, every
/// message of the serving loop (each call reaching the apartment, releases
/// included), and the time spent handling those messages.
struct ServedCounts {
    long long lookupsAndInvokes = 0;
    long long invokes = 0;
    long long messages = 0;
    double servingSeconds = 0;
};
ServedCounts servedCounts();

/// The locales the served lookups and calls were made with, each once, in the order first seen.
std::vector<automation::Lcid> callLocales();

} // namespace plataora::spreadsheet::com_server
