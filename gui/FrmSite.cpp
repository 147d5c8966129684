/*
 * Keeps a single grid of sites sized to its window. The constructor binds the grid to the
 * workspace's site list, load() runs the loading of that list, and ListWindow calls relayout()
 * once a new size has passed its minimum check.
 */
#include "gui/FrmSite.h"

#include "core/Workspace.h"
#include "core/browse/SiteList.h"
#include "gui/DataGrid.h"
#include "gui/NavBar.h"
#include "gui/Twips.h"

namespace foliot::gui {

FrmSite::FrmSite(Workspace& ws, QWidget* parent) : ListWindow(parent), ws_(ws) {
  setObjectName("frmSite");
  auto* central = new QWidget(this);
  setCentralWidget(central);
  grdSite_ = new DataGrid("grdSite", ws.data.siteList, central);
  grdSite_->setGeometry(twipsRect(0, 0, 2715, 5415, this));
  grdSite_->setCaption("Site");
  grdSite_->setColumns({{"Site", "ipname", 1500}, {"IP Address", "ipaddress", 1300}, {"Local Name", "username", 1500}});
  dataltsitelist_ = grdSite_->addNavBar("dataltsitelist");
  onTexts_ = ws.textsSignal.connect([this] { setWindowTitle(QString::fromStdString(ws_.texts.siteCaption)); });
  setTwipsGeometry(designGeometry().site);
}

bool FrmSite::load(Messages& messages) {
  const bool ok = loadSiteList(ws_, messages);
  // Set here as well, so the title matches the caption after a load whether or not textsSignal
  // fired.
  setWindowTitle(QString::fromStdString(ws_.texts.siteCaption));
  return ok;
}

void FrmSite::relayout(TwipsSize outer) {
  const ListWindowLayout layout = layoutSiteWindow(outer);
  grdSite_->resize(toPixels(layout.grid.width, this), toPixels(layout.grid.height, this));
}

}  // namespace foliot::gui
