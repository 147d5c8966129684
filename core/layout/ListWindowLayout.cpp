/*
 * Plain arithmetic on outer sizes: the snap functions raise a size to its minimum, the layout
 * functions subtract fixed amounts and never clamp, so a very small outer size gives negative
 * results.
 */
#include "core/layout/ListWindowLayout.h"

#include <algorithm>

namespace foliot {

TwipsSize snapListWindow(TwipsSize outer) {
  return {std::max(outer.width, kListWindowMinimum.width), std::max(outer.height, kListWindowMinimum.height)};
}

ListWindowLayout layoutDirWindow(TwipsSize outer) {
  return {{outer.width - 140, outer.height - 820}, outer.width - 100};
}

ListWindowLayout layoutFilesWindow(TwipsSize outer) {
  return {{outer.width - 140, outer.height - 1100}, outer.width - 100};
}

ListWindowLayout layoutSiteWindow(TwipsSize outer) { return {{outer.width - 140, outer.height - 400}, 0}; }

// Height alone never triggers the snap: at a width of 6760 or more, any height passes through
// unchanged.
TwipsSize snapMainWindow(TwipsSize outer) {
  return outer.width < kMainWindowMinimumWidth ? TwipsSize{kMainWindowMinimumWidth, 6450} : outer;
}

// tabs comes first because two widths derive from it: an outer width of 6760 gives tabs 6405,
// panelWidth 6085 and rightWidth 4605.
MainWindowLayout layoutMainWindow(TwipsSize outer) {
  MainWindowLayout layout;
  layout.tabs = {outer.width - 355, outer.height - 935};
  layout.panelWidth = layout.tabs.width - 320;
  layout.rightWidth = layout.tabs.width - 1800;
  layout.matchesWidth = outer.width - 3810;
  return layout;
}

}  // namespace foliot
