#include "core/browse/FileListUpdate.h"

#include "core/Workspace.h"
#include "core/browse/FileListMode.h"

namespace foliot {

void updateFileList(Workspace& ws) {
  // A change of directory or of order ends a search.
  ws.texts.searchTerm.clear();
  ws.setStatus(" Updating file list...");
  const RecordSource source = fileListSource(ws.fileListMode, ws.navigation.currentDirectory);
  ws.data.filesList.setRecordSource(source);
  ws.data.filesList.refresh();
  ws.data.file.setRecordSource(source);
  // The File page lists the same rows: a second reading of every key would double the time.
  ws.data.file.refreshLike(ws.data.filesList);
  ws.texts.status = " Ready.";
  if (isAllFilesMode(ws.fileListMode)) {
    ws.texts.filesCaption = "Showing ALL FILES";
    ws.texts.filesGridCaption = "ALL FILES";
  }
  ws.textsChanged();
}

void chooseFileListMode(Workspace& ws, int mode) {
  ws.fileListMode = mode;
  updateFileList(ws);
}

}  // namespace foliot
