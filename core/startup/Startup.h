#pragma once
// From the command line to a committed catalogue: what the program does before its main
// window, returned as what to do next.

#include <string>

namespace foliot {

struct Workspace;
class Messages;
class StartupWindow;
class EditorLauncher;

struct StartupPorts {
  Messages& messages;
  StartupWindow& window;
  EditorLauncher& editor;
};

enum class StartupNext { EndProgram, ShowMainWindow };

// How one import ended: committed, rolled back (Abort, or a second load declined), handed to
// the editor as no index, or failed with a message already shown. Nothing but a commit keeps a row.
enum class ImportRun { Committed, RolledBack, EditorStarted, Failed };

// Imports one index file into the open catalogue, counters from 0, in one transaction.
ImportRun importIndex(Workspace& workspace, const std::string& file, StartupPorts& ports);

StartupNext runStartup(Workspace& workspace, const std::string& executablePath, const std::string& commandLine,
                       StartupPorts& ports);

}  // namespace foliot
