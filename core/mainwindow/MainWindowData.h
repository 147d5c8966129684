#pragma once
// What the main window's load and first activation do to the program state.

namespace foliot {

struct Workspace;

// Lets the file list's current row carry the current file; once per workspace.
void connectDataSources(Workspace& ws);

// The Site page on the current site, the current directory settled, the directory and file
// lists filled, and the captions built.
void loadMainWindowData(Workspace& ws);

// The user selected a tab: the record pages follow the current directory and file.
void selectMainTab(Workspace& ws, int tab);

}  // namespace foliot
