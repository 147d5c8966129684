/*
 * Acts on the file list's current row, or on the files marked deleted. Following a row records its
 * key, while opening one may first change the listed directory; purging deletes from the
 * catalogue, calls changeDirectory() and reports the count. The row actions do nothing when there
 * is no current row.
 */
#include "core/filelist/FileList.h"

#include "core/OutcomeTexts.h"
#include "core/Workspace.h"
#include "core/browse/FileListMode.h"
#include "core/browse/Navigation.h"
#include "core/catalogue/KeyField.h"
#include "core/ports/Messages.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {

void followFileListRow(Workspace& ws) {
  const auto key = ws.data.filesList.currentKey();
  if (!key) return;
  ws.navigation.currentFile = *key;
  if (ws.mainTab == kFileTab) refreshRecordView(ws);
}

void openFileListRow(Workspace& ws) {
  DataSource& list = ws.data.filesList;
  const auto key = list.currentKey();
  if (!key) return;
  // The search results, like the list of every file, open the file's own directory.
  if (!isAllFilesMode(ws.fileListMode) && ws.texts.searchTerm.empty()) {
    ws.data.file.findKey(*key);
    return;
  }
  const auto directory = list.currentValue("directory");
  // Keeps the last digit of the mode, so 12 becomes 2.
  ws.fileListMode %= 10;
  ws.navigation.currentDirectory = keyIn(directory, "file", "directory");
  changeDirectory(ws);
  showDirectoryCaptions(ws);
  // The key was copied before the directory changed, so the same file can be looked up again in
  // both sources.
  ws.data.file.findKey(*key);
  list.findKey(*key);
}

bool purgeDeletedFiles(Workspace& ws, Messages& messages) {
  if (!messages.ask(
          {"Are you sure you want to purge the files that have been deleted?", "Purge Deletes", MessageStyle::YesNo})) {
    return false;
  }
  ws.texts.outcome.clear();
  ws.setStatus(" Purging deleted files...");
  SQLite::Database& db = ws.catalogue->db();
  // exec() gives the number of rows deleted, 0 when no file in scope was marked.
  int purged = 0;
  if (!isAllFilesMode(ws.fileListMode)) {
    purged = db.exec("Delete from file where site = " + std::to_string(ws.navigation.currentSite) +
                     " and directory = " + std::to_string(ws.navigation.currentDirectory) + " and deleted =  -1");
  } else {
    purged = db.exec("Delete from file where deleted =  -1");
  }
  changeDirectory(ws);
  ws.texts.outcome = purgedText(purged);
  ws.setStatus(" Ready.");
  return true;
}

}  // namespace foliot
