#pragma once

// The built-in spreadsheet's COM local server (Windows only): the class
// factory, the registration and the serving loop. The program is a thin main
// around serverMain; a test build of it prepares the process first.

#include "spreadsheet/model/application.h"

#include <memory>

namespace plataora::spreadsheet::com_server {

/// Runs the command line: /RegServer [ProgID ...] registers the class, -Embedding
/// serves it. Where it serves, `prepare` (if any) runs first, in the serving process.
int serverMain(void (*prepare)());

/// The application the class factory made last, while it lives.
std::shared_ptr<Application> lastApplication();

/// Ends the process abruptly at the `count`th call it serves from now.
void exitAfterCalls(long count);

} // namespace plataora::spreadsheet::com_server
