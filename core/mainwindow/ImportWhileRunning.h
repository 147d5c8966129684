#pragma once
// An index imported while the main window is open, exactly as a start with that file imports
// it; afterwards the windows show the imported site and directory.

#include "core/startup/Startup.h"

#include <string>

namespace foliot {

struct Workspace;

ImportRun importWhileRunning(Workspace& ws, const std::string& file, StartupPorts& ports);

// The lists read again from the catalogue, where the user is (F5).
void refreshLists(Workspace& ws);

}  // namespace foliot
