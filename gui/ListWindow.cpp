#include "gui/ListWindow.h"

#include "gui/Twips.h"

#include <QCloseEvent>

namespace foliot::gui {

void ListWindow::unload() {
  unloading_ = true;
  hide();
  setWindowState(Qt::WindowNoState);
  close();
}

void ListWindow::showNormally() {
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
  show();
}

void ListWindow::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    event->accept();
    return;
  }
  hide();
  event->ignore();
}

void ListWindow::resizeEvent(QResizeEvent* event) {
  TwipsWindow::resizeEvent(event);
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  const TwipsSize outer = outerTwips();
  const TwipsSize snapped = snapListWindow(outer);
  // Compared in pixels, so that rounding a twips size never snaps again and again.
  if (toPixels(snapped.width, this) > width() + frameExtent(this).width() ||
      toPixels(snapped.height, this) > height() + frameExtent(this).height()) {
    setOuterTwips(snapped);
    return;  // the resize that follows lays the window out
  }
  relayout(outer);
}

}  // namespace foliot::gui
