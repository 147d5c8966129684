#pragma once
// The file list: one statement for the file list window and the main window's File page.

namespace foliot {

struct Workspace;
class Messages;

// Lists the current directory's files, or every file, in the order of the file list mode.
void updateFileList(Workspace& ws);

// A "&Sort" or "&All Files" item: the mode, then the update.
void chooseFileListMode(Workspace& ws, int mode);

// The file list's current row moved: it becomes the current file.
void followFileListRow(Workspace& ws);

// A double-click on the file list's current row; from the all-files list it opens the
// file's directory with the file selected.
void openFileListRow(Workspace& ws);

// Asks, then removes the deleted files of the listed directory, or of the whole catalogue in
// the all-files mode. false when the user said No.
bool purgeDeletedFiles(Workspace& ws, Messages& messages);

}  // namespace foliot
