#pragma once
// The site list: every site, placed on the current site when the window is created.

#include "gui/ListWindow.h"

#include "core/base/Signal.h"

namespace foliot {
struct Workspace;
class Messages;
}  // namespace foliot

namespace foliot::gui {

class DataGrid;
class NavBar;

class FrmSite : public ListWindow {
  Q_OBJECT
 public:
  explicit FrmSite(Workspace& ws, QWidget* parent = nullptr);

  // The window's load; false when the catalogue holds no site and the program must end.
  bool load(Messages& messages);
  DataGrid* grid() const { return grdSite_; }
  NavBar* navBar() const { return dataltsitelist_; }

 protected:
  void relayout(TwipsSize outer) override;

 private:
  Workspace& ws_;
  DataGrid* grdSite_;
  NavBar* dataltsitelist_;
  Subscription onTexts_;
};

}  // namespace foliot::gui
