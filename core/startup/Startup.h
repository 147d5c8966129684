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

StartupNext runStartup(Workspace& workspace, const std::string& executablePath, const std::string& commandLine,
                       StartupPorts& ports);

}  // namespace foliot
