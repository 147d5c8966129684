#include "gui/EndOfRun.h"

#include <QApplication>
#include <QDialog>

namespace foliot::gui {
namespace {
bool ended = false;
}  // namespace

void endModalDialogs() {
  ended = true;
  // Dialogs opened from inside one another: the innermost first. Each reject() leaves its own
  // event loop once control returns to it; a dialog that refuses to hide ends the search.
  while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
    dialog->reject();
    if (dialog->isVisible()) break;
  }
}

bool modalDialogsEnded() { return ended; }

}  // namespace foliot::gui
