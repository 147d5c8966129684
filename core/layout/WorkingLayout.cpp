/*
 * Subtracts fixed amounts without clamping: an outer width below 2350 makes counterWidth negative,
 * so callers need a larger one.
 */
#include "core/layout/WorkingLayout.h"

namespace foliot {

WorkingLayout layoutWorkingWindow(TwipsSize outer) {
  WorkingLayout layout;
  layout.panel = {outer.width - 100, outer.height - 410};
  layout.counterWidth = outer.width - 2350;
  layout.statusPanelWidth = outer.width - 350;
  layout.buttonWidth = outer.width - 470;
  return layout;
}

}  // namespace foliot
