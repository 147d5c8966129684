#pragma once
// The file list: one statement for the file list window and the main window's File page.

namespace foliot {

struct Workspace;

// Lists the current directory's files, or every file, in the order of the file list mode.
void updateFileList(Workspace& ws);

// A "&Sort" or "&All Files" item: the mode, then the update.
void chooseFileListMode(Workspace& ws, int mode);

}  // namespace foliot
