/*
 * Shows the workspace's file list in a grid and passes the user's choices on to the core
 * functions. Buttons, menus and double clicks change no widget here: they call functions on the
 * shared Workspace, and the window follows through two subscriptions. A reset of the list rebuilds
 * the columns from ws_.fileListMode, and the texts signal renews the title, the grid caption and
 * the button.
 */
#include "gui/FrmFiles.h"

#include "core/LongWork.h"
#include "core/Workspace.h"
#include "core/browse/FileListMode.h"
#include "core/browse/FileListUpdate.h"
#include "core/browse/Navigation.h"
#include "core/filelist/FileList.h"
#include "gui/DataGrid.h"
#include "gui/NavBar.h"
#include "gui/Twips.h"

#include <QMenuBar>
#include <QTableView>
#include <QPushButton>

namespace foliot::gui {

FrmFiles::FrmFiles(Workspace& ws, Messages& messages, QWidget* parent)
    : ListWindow(parent), ws_(ws), messages_(messages) {
  setObjectName("frmFiles");
  auto* central = new QWidget(this);
  setCentralWidget(central);
  cmdDirUP_ = new QPushButton("Move Up", central);
  cmdDirUP_->setObjectName("cmdDirUP");
  cmdDirUP_->setGeometry(twipsRect(0, 0, 3615, 435, this));
  grdfiles_ = new DataGrid("grdfiles", ws.data.filesList, central);
  grdfiles_->setGeometry(twipsRect(0, 420, 3615, 4515, this));
  grdfiles_->setCaption("Files");
  dataltfilelist_ = grdfiles_->addNavBar("dataltfilelist");
  setTabOrder(grdfiles_->view(), cmdDirUP_);
  setTabOrder(cmdDirUP_, dataltfilelist_);
  // The columns are laid out once here, since the subscription below only reports later resets.
  buildMenus();
  layOutColumns();

  connect(cmdDirUP_, &QPushButton::clicked, this, [this] { moveUp(ws_); });
  connect(grdfiles_, &DataGrid::rowDoubleClicked, this, [this] { openFileListRow(ws_); });
  // The sorted column comes first, each time the list is read again.
  onReset_ = ws.data.filesList.reset.connect([this] { layOutColumns(); });
  onTexts_ = ws.textsSignal.connect([this] { showTexts(); });
  // A starting place only: FrmMain::load sets the window's geometry again after creating it.
  setTwipsGeometry(designGeometry().files);
}

void FrmFiles::buildMenus() {
  QAction* purge = menuBar()->addAction("&Purge Deleted Files");
  purge->setObjectName("purge");
  connect(purge, &QAction::triggered, this, [this] {
    // Lives until the handler returns, so the whole purge counts as long work; FrmMain puts off a
    // close while such work runs.
    const LongWork work(ws_.longWorks());
    purgeDeletedFiles(ws_, messages_);
  });
  struct Menu {
    const char* name;
    const char* caption;
    const std::array<FileListMenuItem, 7>& items;
  };
  // Both menus set the same single mode, so a choice in one replaces a choice made in the other.
  // The mode is copied into each handler, which runs long after the loop has ended.
  for (const Menu& m : {Menu{"srt", "&Sort", kSortMenuItems}, Menu{"Allfiles", "&All Files", kAllFilesMenuItems}}) {
    QMenu* menu = menuBar()->addMenu(m.caption);
    menu->setObjectName(m.name);
    for (const FileListMenuItem& item : m.items) {
      QAction* action = menu->addAction(item.caption);
      action->setObjectName(item.name);
      connect(action, &QAction::triggered, this, [this, mode = item.mode] { chooseFileListMode(ws_, mode); });
    }
  }
}

void FrmFiles::layOutColumns() {
  std::vector<GridColumn> columns;
  for (const FileListColumn& c : fileListColumns(ws_.fileListMode)) {
    // The yes/no flag wins over the column's name: a column called "date" gets the date format
    // only when yesNo is false, and the rest are plain text.
    const auto format = c.yesNo
                            ? GridColumn::Format::YesNo
                            : (std::string(c.column) == "date" ? GridColumn::Format::Date : GridColumn::Format::Text);
    columns.push_back({c.heading, c.column, c.widthTwips, format});
  }
  grdfiles_->setColumns(std::move(columns));
}

void FrmFiles::showTexts() {
  setWindowTitle(QString::fromStdString(ws_.texts.filesCaption));
  grdfiles_->setCaption(QString::fromStdString(ws_.texts.filesGridCaption));
  cmdDirUP_->setText(QString::fromStdString(ws_.texts.filesUpCaption));
}

// Only sizes change; the positions stay as the constructor set them. The layout is computed in
// twips from the outer size, and the button keeps its height.
void FrmFiles::relayout(TwipsSize outer) {
  const ListWindowLayout layout = layoutFilesWindow(outer);
  grdfiles_->resize(toPixels(layout.grid.width, this), toPixels(layout.grid.height, this));
  cmdDirUP_->resize(toPixels(layout.buttonWidth, this), cmdDirUP_->height());
}

}  // namespace foliot::gui
