#pragma once
// The directory list: the current directory alone, or its subdirectories.

#include "gui/ListWindow.h"

#include "core/base/Signal.h"

class QPushButton;

namespace foliot {
struct Workspace;
}

namespace foliot::gui {

class DataGrid;
class NavBar;

class FrmDir : public ListWindow {
  Q_OBJECT
 public:
  explicit FrmDir(Workspace& ws, QWidget* parent = nullptr);

  // The window's load: the first change of directory.
  void load();
  DataGrid* grid() const { return grdDir_; }

 protected:
  void relayout(TwipsSize outer) override;

 private:
  void openRow();
  void showTexts();

  Workspace& ws_;
  QPushButton* cmdDirUP_;
  DataGrid* grdDir_;
  NavBar* dataltdirlist_;
  Subscription onTexts_;
};

}  // namespace foliot::gui
