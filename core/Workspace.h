#pragma once
// The program-wide state of one FOLIOT process: the open catalogue, where the user is, and
// the values the start-up sets. Exactly one per process; tests make their own.

#include "core/browse/NavigationState.h"
#include "core/catalogue/Catalogue.h"
#include "core/import/ImportState.h"

#include <memory>
#include <string>

namespace foliot {

struct StartupValues {
  std::string commandLineFile;
  std::string programDirectory;
  std::string cataloguePath;
  std::string editorCommand;
  int showMainFlag = 0;  // -1 or 0; the progress window's toggle flips it
  ImportFlags flags;
};

struct Workspace {
  std::unique_ptr<Catalogue> catalogue;
  NavigationState navigation;
  StartupValues startup;
  ImportCounters counters;
};

}  // namespace foliot
