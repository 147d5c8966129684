#pragma once
// The file list: the current directory's files or every file, the sorted column first.

#include "gui/ListWindow.h"

#include "core/base/Signal.h"

class QPushButton;

namespace foliot {
struct Workspace;
class Messages;
}  // namespace foliot

namespace foliot::gui {

class DataGrid;
class NavBar;

class FrmFiles : public ListWindow {
  Q_OBJECT
 public:
  FrmFiles(Workspace& ws, Messages& messages, QWidget* parent = nullptr);

  DataGrid* grid() const { return grdfiles_; }
  NavBar* navBar() const { return dataltfilelist_; }

 protected:
  void relayout(TwipsSize outer) override;

 private:
  void buildMenus();
  void layOutColumns();
  void showTexts();

  Workspace& ws_;
  Messages& messages_;
  QPushButton* cmdDirUP_;
  DataGrid* grdfiles_;
  NavBar* dataltfilelist_;
  Subscription onTexts_, onReset_;
};

}  // namespace foliot::gui
