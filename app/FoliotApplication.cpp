#include "FoliotApplication.h"

#include <exception>

bool FoliotApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // A failure while the last one is being told is not told again.
    if (report_ && !reporting_) {
      reporting_ = true;
      report_(e);
      reporting_ = false;
    }
    return false;
  }
}
