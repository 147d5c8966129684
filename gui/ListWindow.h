#pragma once
// A list window beside the main window: closed by its user it only hides; closed by the
// program it hides, returns to the normal state and goes. Never smaller than 2000 x 2000 twips.

#include "core/layout/ListWindowLayout.h"
#include "gui/TwipsWindow.h"

namespace foliot::gui {

class ListWindow : public TwipsWindow {
  Q_OBJECT
 public:
  using TwipsWindow::TwipsWindow;

  // The program's own close.
  void unload();
  // "&Window" menu: visible again, in the normal state.
  void showNormally();

 protected:
  // Lays the controls out for the outer size, in twips.
  virtual void relayout(TwipsSize outer) = 0;
  TwipsSize minimumOuterTwips() const override { return kListWindowMinimum; }
  TwipsSize snappedOuterTwips(TwipsSize outer) const override { return snapListWindow(outer); }

  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool unloading_ = false;
};

}  // namespace foliot::gui
