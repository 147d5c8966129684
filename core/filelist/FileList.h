#pragma once
// What the user does on the file list's rows: follow, open, purge.

namespace foliot {

struct Workspace;
class Messages;

// The file list's current row moved: it becomes the current file.
void followFileListRow(Workspace& ws);

// A double-click on the file list's current row; from the all-files list it opens the
// file's directory with the file selected.
void openFileListRow(Workspace& ws);

// Asks, then removes the deleted files of the listed directory, or of the whole catalogue in
// the all-files mode. false when the user said No.
bool purgeDeletedFiles(Workspace& ws, Messages& messages);

}  // namespace foliot
