/*
 * Wires the data sources to each other and fills them for the main window. Loading settles the
 * site first, then the directory within it, and only then fills the lists and captions that depend
 * on both.
 */
#include "core/mainwindow/MainWindowData.h"

#include "core/Workspace.h"
#include "core/browse/Navigation.h"
#include "core/catalogue/KeyField.h"
#include "core/filelist/FileList.h"
#include "core/keywords/KeywordIndex.h"

namespace foliot {

void connectDataSources(Workspace& ws) {
  // The handlers hold the workspace by reference, so it must outlive them. A second call would
  // connect each handler twice.
  ws.subscriptions.push_back(ws.data.filesList.currentChanged.connect([&ws] { followFileListRow(ws); }));
  // The matches follow the selected keyword entry.
  ws.subscriptions.push_back(ws.data.index.currentChanged.connect([&ws] {
    if (ws.data.index.rowCount() > 0) loadMatches(ws.data);
  }));
  // A row saved through one data source shows its new values in all the others.
  ws.data.forEach([&ws](DataSource& writer) {
    ws.subscriptions.push_back(writer.committed.connect([&ws, &writer] {
      ws.data.forEach([&writer](DataSource& other) {
        // The writer is left out and keeps its own cached rows.
        if (&other != &writer) other.dropCachedRows();
      });
    }));
  });
}

void loadMainWindowData(Workspace& ws) {
  NavigationState& nav = ws.navigation;
  ws.data.site.setRecordSource(makeRecordSource(
      "site", {"site", "ipname", "ipaddress", "username", "description", "lastvisit", "mirror"}, "", ""));
  ws.data.site.refresh();
  // Zero means no site is chosen yet: the first row's key is taken, and with no rows it stays
  // zero.
  if (nav.currentSite != 0) {
    ws.data.site.findKey(nav.currentSite);
  } else if (const auto first = ws.data.site.currentKey()) {
    nav.currentSite = *first;
  }
  if (nav.currentDirectory == 0) {
    // Needs the site settled above, as only that site's directories are read.
    const std::string where = "where site = " + std::to_string(nav.currentSite);
    ws.data.dir.setRecordSource(makeRecordSource("directory",
                                                 {"directory", "lastup", "site", "above", "name", "dsc", "userdsc",
                                                  "user", "notes", "updateddate", "updatedtime", "lastvisit"},
                                                 where, ""));
    ws.data.dir.refresh();
    if (const auto first = ws.data.dir.currentKey()) {
      nav.currentDirectory = *first;
      nav.parentDirectory = keyIn(ws.data.dir.currentValue("above"), "directory", "above");
    }
  } else {
    // A directory already chosen becomes the parent as well, just as after an import into the open
    // window.
    nav.parentDirectory = nav.currentDirectory;
  }
  changeDirectory(ws);
  showDirectoryCaptions(ws);
  loadKeywordList(ws.data, ws.window());
}

void selectMainTab(Workspace& ws, int tab) {
  // Set before the record view is refreshed, so that the refresh finds the new tab.
  ws.mainTab = tab;
  refreshRecordView(ws);
}

}  // namespace foliot
