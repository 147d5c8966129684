/*
 * Runs an import while the window is open and brings lists and captions up to date only if it was
 * committed; otherwise the earlier navigation is put back. A plain refresh shares the same steps
 * without importing.
 */
#include "core/mainwindow/ImportWhileRunning.h"

#include "core/OutcomeTexts.h"
#include "core/Workspace.h"
#include "core/browse/Navigation.h"

namespace foliot {
namespace {

void showSiteLists(Workspace& ws) {
  for (DataSource* list : {&ws.data.site, &ws.data.siteList}) {
    // The rows are read again first, so that the search for the current site can find one just
    // imported.
    list->refresh();
    list->findKey(ws.navigation.currentSite);
  }
}

}  // namespace

ImportRun importWhileRunning(Workspace& ws, const std::string& file, StartupPorts& ports) {
  const NavigationState before = ws.navigation;
  ws.texts.outcome.clear();
  const ImportRun run = importIndex(ws, file, ports);
  if (run != ImportRun::Committed) {
    // Nothing of the import was kept: the user stays where they were.
    ws.navigation = before;
    return run;
  }
  ws.navigation.parentDirectory = ws.navigation.currentDirectory;
  ws.texts.outcome = importedText(file, ws.counters);
  showSiteLists(ws);
  changeDirectory(ws);
  showDirectoryCaptions(ws);
  return run;
}

void refreshLists(Workspace& ws) {
  showSiteLists(ws);
  changeDirectory(ws);
  showDirectoryCaptions(ws);
}

}  // namespace foliot
