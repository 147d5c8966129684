/*
 * Disables the given windows and, for Cursor::Wait, overrides the cursor; the destructor undoes
 * both, skipping a window deleted meanwhile, whose QPointer has then become null.
 */
#include "gui/BusyScope.h"

#include <QApplication>

namespace foliot::gui {

BusyScope::BusyScope(std::vector<QWidget*> windows, Cursor cursor) : cursor_(cursor == Cursor::Wait) {
  for (QWidget* w : windows) {
    if (!w) continue;
    w->setEnabled(false);
    windows_.emplace_back(w);
  }
  if (cursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyScope::~BusyScope() {
  if (cursor_) QApplication::restoreOverrideCursor();
  for (const QPointer<QWidget>& w : windows_) {
    if (w) w->setEnabled(true);
  }
}

}  // namespace foliot::gui
