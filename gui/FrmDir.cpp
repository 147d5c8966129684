/*
 * Builds the directory window: a button above a grid on the workspace's directory list, with a
 * navigation bar on the grid. User actions go to functions that work on the shared Workspace, and
 * its texts signal brings new captions back through showTexts. Measures are in twips and become
 * pixels when applied to the widgets.
 */
#include "gui/FrmDir.h"

#include "core/Workspace.h"
#include "core/browse/Navigation.h"
#include "gui/DataGrid.h"
#include "gui/NavBar.h"
#include "gui/Twips.h"

#include <QApplication>
#include <QTableView>
#include <QPushButton>

namespace foliot::gui {

FrmDir::FrmDir(Workspace& ws, QWidget* parent) : ListWindow(parent), ws_(ws) {
  setObjectName("frmDir");
  auto* central = new QWidget(this);
  setCentralWidget(central);
  cmdDirUP_ = new QPushButton("Move Up", central);
  cmdDirUP_->setObjectName("cmdDirUP");
  cmdDirUP_->setGeometry(twipsRect(0, 0, 3255, 435, this));
  grdDir_ = new DataGrid("grdDir", ws.data.dirList, central);
  // The grid starts at 420 twips while the button reaches down to 435. They overlap by 15 twips,
  // one pixel at 96 dpi.
  grdDir_->setGeometry(twipsRect(0, 420, 3255, 4950, this));
  // Holds until the texts signal first fires, as does the button's text.
  grdDir_->setCaption("Directory");
  grdDir_->setColumns({{"Name", "name", 1000}, {"Description", "dsc", 4900}, {"Local Description", "userdsc", 4900}});
  dataltdirlist_ = grdDir_->addNavBar("dataltdirlist");
  // The two calls chain: table view, button, navigation bar.
  setTabOrder(grdDir_->view(), cmdDirUP_);
  setTabOrder(cmdDirUP_, dataltdirlist_);

  connect(cmdDirUP_, &QPushButton::clicked, this, [this] { moveUp(ws_); });
  connect(grdDir_, &DataGrid::rowDoubleClicked, this, &FrmDir::openRow);
  onTexts_ = ws.textsSignal.connect([this] { showTexts(); });
  setTwipsGeometry(designGeometry().dir);
}

void FrmDir::load() {
  changeDirectory(ws_);
  showDirectoryCaptions(ws_);
}

void FrmDir::openRow() {
  // The window takes no input while the directory changes.
  setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  openDirectoryListRow(ws_);
  // Override cursors stack, so each one set needs its own restore.
  QApplication::restoreOverrideCursor();
  setEnabled(true);
}

void FrmDir::showTexts() {
  setWindowTitle(QString::fromStdString(ws_.texts.dirCaption));
  grdDir_->setCaption(QString::fromStdString(ws_.texts.dirGridCaption));
  cmdDirUP_->setText(QString::fromStdString(ws_.texts.dirUpCaption));
}

void FrmDir::relayout(TwipsSize outer) {
  const ListWindowLayout layout = layoutDirWindow(outer);
  grdDir_->resize(toPixels(layout.grid.width, this), toPixels(layout.grid.height, this));
  // Only the width follows the window. The button's height and both positions stay as the
  // constructor set them.
  cmdDirUP_->resize(toPixels(layout.buttonWidth, this), cmdDirUP_->height());
}

}  // namespace foliot::gui
