#pragma once
// How the progress window's controls follow its size, in twips.

namespace foliot {

struct TwipsSize {
  int width = 0;
  int height = 0;
};

struct WorkingLayout {
  TwipsSize panel;           // pnlWorking
  int counterWidth = 0;      // txtSites, txtdirs, txtfiles, txtfilesupdated
  int statusPanelWidth = 0;  // pnlstatus
  int buttonWidth = 0;       // cmdAbort, cmdshowmain
};

// From the window's outer width and height; applied only in the normal window state.
WorkingLayout layoutWorkingWindow(TwipsSize outer);

}  // namespace foliot
