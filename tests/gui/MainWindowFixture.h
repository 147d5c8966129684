#pragma once
// A catalogue in a temporary program folder with two sites and a small tree, imported the way
// the program imports, and the main window loaded over it.

#include "core/Workspace.h"
#include "core/ports/ScriptedMessages.h"
#include "core/startup/Startup.h"
#include "gui/FrmMain.h"
#include "tests/support/TestSupport.h"

#include <memory>

namespace foliot::test {

struct MainWindowFixture {
  TempDir dir;
  std::unique_ptr<Workspace> wsHolder = std::make_unique<Workspace>();
  Workspace& ws() { return *wsHolder; }
  ScriptedMessages messages;
  RecordingLauncher launcher;
  std::unique_ptr<gui::FrmMain> main;

  // Imports the fixtures named, the last one last, as one start with that file each.
  explicit MainWindowFixture(std::initializer_list<const char*> fixtures = {"example-index.txt",
                                                                            "two-level-tree.txt"}) {
    makeCatalogue(dir.file("FOLIOT.mdb"));
    for (const char* name : fixtures) importFixture(name);
  }

  void importFixture(const char* name) {
    wsHolder = std::make_unique<Workspace>();
    RecordingWindow window;
    StartupPorts ports{messages, window, launcher};
    runStartup(ws(), dir.file("foliot"), fixture(name), ports);
  }

  // Opens the catalogue without an import, as a start with an empty command line does.
  void startEmpty() {
    main.reset();
    wsHolder = std::make_unique<Workspace>();
    RecordingWindow window;
    StartupPorts ports{messages, window, launcher};
    runStartup(ws(), dir.file("foliot"), "", ports);
  }

  bool openMainWindow() {
    main = std::make_unique<gui::FrmMain>(ws(), messages, launcher);
    if (!main->load()) return false;
    main->show();
    main->activateFirstTime();
    return true;
  }
};

}  // namespace foliot::test
