/*
 * Fills the site list, places it on the current site and derives the site caption from that row.
 * Both entry points go through loadRows: loadSiteList reloads on every call and reports an empty
 * catalogue, while ensureSiteListLoaded loads once and stays silent.
 */
#include "core/browse/SiteList.h"

#include "core/Workspace.h"
#include "core/base/Basics.h"
#include "core/ports/Messages.h"

namespace foliot {
namespace {

void loadRows(Workspace& ws) {
  ws.data.siteList.setRecordSource(
      makeRecordSource("site", {"site", "ipname", "ipaddress", "username", "description", "lastvisit"}, "", ""));
  ws.data.siteList.refresh();
  // Set even when no row came back, so ensureSiteListLoaded does not query an empty catalogue
  // again.
  ws.siteListLoaded = true;
  ws.data.siteList.findKey(ws.navigation.currentSite);
  ws.texts.siteCaption = "Site: " + ws.data.siteList.currentValue("ipname").value_or("");
  ws.textsChanged();
}

}  // namespace

std::string emptySiteListText() {
  std::string text = "See the README.TXT file with this application.";
  text += texts::kLineBreak;
  text += "When you first launch FOLIOT you must specify an index to import,";
  text += texts::kLineBreak;
  text += "either on the command line or by drag 'n drop, or by...";
  return text;
}

bool loadSiteList(Workspace& ws, Messages& messages) {
  loadRows(ws);
  if (ws.data.siteList.rowCount() == 0) {
    messages.show({emptySiteListText(), {}, MessageStyle::Ok});
    return false;
  }
  return true;
}

void ensureSiteListLoaded(Workspace& ws) {
  if (!ws.siteListLoaded) loadRows(ws);
}

}  // namespace foliot
