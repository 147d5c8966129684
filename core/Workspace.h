#pragma once
// The program-wide state of one FOLIOT process: the open catalogue, where the user is, the
// data sources the windows show, and the values the start-up sets. Exactly one per process;
// tests make their own.

#include "core/LongWork.h"
#include "core/WindowTexts.h"
#include "core/base/NavigationState.h"
#include "core/catalogue/CatalogueHandle.h"
#include "core/catalogue/DataSources.h"
#include "core/import/ImportState.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace foliot {

struct StartupValues {
  std::string commandLineFile;
  std::string programDirectory;
  std::string cataloguePath;
  std::string editorCommand;
  int showMainFlag = 0;  // -1 or 0; the progress window's toggle flips it
  ImportFlags flags;
  // The run is to end (the desktop session ends, a SIGTERM): an import stops at its next line
  // and keeps nothing, and no main window follows it.
  bool ending = false;
  void endSoon() {
    ending = true;
    flags.abort = 1;
    showMainFlag = 0;
  }
};

// The tabs of the main window, by number.
enum MainTab { kSiteTab = 0, kDirectoryTab = 1, kFileTab = 2, kIndexTab = 3 };

// The aggregate the windows and the start-up hold. A core function takes the pieces it uses:
// handle() for the catalogue, window() for the texts, longWorks() for the count of long work,
// and the members navigation, startup and data; only what moves between windows takes it whole.
// The handle is the first base so that it ends last, after the data sources that read through
// its connection and the listeners of the texts.
struct Workspace : CatalogueHandle, WindowTexts, LongWorkCount {
  NavigationState navigation;
  StartupValues startup;
  ImportCounters counters;

  int fileListMode = 0;  // 0..6 one directory, 10..16 every file
  int mainTab = kFileTab;
  bool siteListLoaded = false;
  bool showMainChecked = false;  // "&Show Main on Retrieve"
  DataSources data;

  std::vector<Subscription> subscriptions;  // the core's own listeners

  CatalogueHandle& handle() { return *this; }
  const CatalogueHandle& handle() const { return *this; }
  WindowTexts& window() { return *this; }
  const WindowTexts& window() const { return *this; }
  LongWorkCount& longWorks() { return *this; }

  void attachDataSources() { data.attach(db()); }
};

}  // namespace foliot
