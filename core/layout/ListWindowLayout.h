#pragma once
// How the list windows and the main window follow their size, in twips. Sizes are outer
// sizes, frame included.

#include "core/layout/WorkingLayout.h"

namespace foliot {

// The list windows are never smaller than 2000 x 2000 in the normal state.
inline constexpr TwipsSize kListWindowMinimum{2000, 2000};
TwipsSize snapListWindow(TwipsSize outer);

struct ListWindowLayout {
  TwipsSize grid;
  int buttonWidth = 0;  // cmdDirUP; the site list has none
};
ListWindowLayout layoutDirWindow(TwipsSize outer);
ListWindowLayout layoutFilesWindow(TwipsSize outer);
ListWindowLayout layoutSiteWindow(TwipsSize outer);

// The main window narrower than 6760 snaps to 6760 x 6450, whatever its height was.
inline constexpr int kMainWindowMinimumWidth = 6760;
TwipsSize snapMainWindow(TwipsSize outer);

struct MainWindowLayout {
  TwipsSize tabs;        // tabmain
  int panelWidth = 0;    // the four page panels and pnlStatus
  int rightWidth = 0;    // the right-hand field panels and the check boxes
  int matchesWidth = 0;  // grdMatches and pnlmatches
};
MainWindowLayout layoutMainWindow(TwipsSize outer);

}  // namespace foliot
