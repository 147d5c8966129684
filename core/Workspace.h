#pragma once
// The program-wide state of one FOLIOT process: the open catalogue, where the user is, the
// data sources the windows show, and the values the start-up sets. Exactly one per process;
// tests make their own.

#include "core/BrowseTexts.h"
#include "core/base/NavigationState.h"
#include "core/base/Signal.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueRun.h"
#include "core/catalogue/DataSource.h"
#include "core/catalogue/ListCounter.h"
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

struct DataSources {
  DataSource dirList{"datDirList"};      // frmDir's grid
  DataSource filesList{"datfileslist"};  // frmFiles' grid
  DataSource siteList{"datSiteList"};    // frmSite's grid
  DataSource site{"datSite"};            // the main window's Site page
  DataSource dir{"datDir"};              // its Directory page
  DataSource file{"datFile"};            // its File page
  DataSource index{"datIndex"};          // its Index page: the keyword entries
  DataSource matches{"datMatches"};      // and the files of the selected entry

  template <typename F>
  void forEach(F f) {
    for (DataSource* d : {&dirList, &filesList, &siteList, &site, &dir, &file, &index, &matches}) f(*d);
  }
};

struct Workspace {
  // Spans every opening of the catalogue, a compaction's reopening too. Declared first so that
  // it ends last: its end writes the clean-close mark through a connection of its own.
  std::unique_ptr<CatalogueRun> run;
  std::unique_ptr<Catalogue> catalogue;
  NavigationState navigation;
  StartupValues startup;
  ImportCounters counters;

  int fileListMode = 0;  // 0..6 one directory, 10..16 every file
  int mainTab = kFileTab;
  bool siteListLoaded = false;
  bool showMainChecked = false;  // "&Show Main on Retrieve"
  DataSources data;
  BrowseTexts texts;
  // Counts long lists off the window's thread; without one (tests, tools) a list counts itself.
  std::shared_ptr<ListCounter> counter;

  // Gives every data source the open catalogue (or none while it is closed).
  void attachDataSources() {
    SQLite::Database* db = catalogue ? &catalogue->db() : nullptr;
    data.forEach([this, db](DataSource& d) {
      d.attach(db);
      d.countWith(counter);
    });
  }

  // Work that holds a transaction open while the window system runs between its steps (see
  // LongWork): a close of the main window that arrives meanwhile waits for longWorkEnded.
  int longWork = 0;
  Signal longWorkEnded;

  Signal textsSignal;
  std::vector<Subscription> subscriptions;  // the core's own listeners
  void textsChanged() { textsSignal.fire(); }
  void setStatus(std::string text) {
    texts.status = std::move(text);
    textsChanged();
  }
  // Empty when an action begins, so that a failed one is not taken for the last one's success.
  void setOutcome(std::string text) {
    texts.outcome = std::move(text);
    textsChanged();
  }
};

}  // namespace foliot
