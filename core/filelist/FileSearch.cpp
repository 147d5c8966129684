#include "core/filelist/FileSearch.h"

#include "core/Workspace.h"
#include "core/browse/FileListUpdate.h"
#include "core/browse/Navigation.h"
#include "core/search/SearchSource.h"

namespace foliot {
namespace {

void showSearchTexts(Workspace& ws, bool complete) {
  const std::int64_t found = ws.data.filesList.rowCount();
  ws.texts.filesCaption = "Showing ALL FILES with \"" + ws.texts.searchTerm + "\"";
  ws.texts.filesGridCaption =
      complete ? std::to_string(found) + (found == 1 ? " file" : " files") + " found" : "Searching...";
  ws.texts.status = " Ready.";
  ws.textsChanged();
}

void listMatches(Workspace& ws, const RecordSource& source, bool complete) {
  ws.data.filesList.setRecordSource(source);
  ws.data.filesList.refresh();
  ws.data.file.setRecordSource(source);
  ws.data.file.refreshLike(ws.data.filesList);
  showSearchTexts(ws, complete);
}

void listMatches(Workspace& ws, const RecordSource& source, std::vector<Key> keys, bool complete) {
  const auto current = complete ? ws.data.filesList.currentKey() : std::nullopt;
  ws.data.filesList.setRecordSource(source);
  ws.data.filesList.refreshWith(std::move(keys));
  if (current) ws.data.filesList.findKey(*current);
  ws.data.file.setRecordSource(source);
  ws.data.file.refreshLike(ws.data.filesList);
  if (current) ws.data.file.findKey(*current);
  showSearchTexts(ws, complete);
}

SQLite::Database* catalogueOf(const Workspace& ws) { return ws.catalogue ? &ws.catalogue->db() : nullptr; }

}  // namespace

bool searching(const Workspace& ws) { return !ws.texts.searchTerm.empty(); }

void searchFiles(Workspace& ws, const std::string& term) {
  if (term.empty()) {
    // The list and its captions as they were before the search.
    ws.texts.searchTerm.clear();
    updateFileList(ws);
    showDirectoryCaptions(ws);
    return;
  }
  ws.texts.searchTerm = term;
  listMatches(ws, searchSource(term, ws.fileListMode % 10, kSearchFirstScreenRows, catalogueOf(ws)), false);
}

std::vector<RecordSource> searchSources(const Workspace& ws, const std::string& term) {
  return {searchSource(term, ws.fileListMode % 10, kSearchFirstScreenRows, catalogueOf(ws)),
          searchSource(term, ws.fileListMode % 10, catalogueOf(ws))};
}

void showSearchMatches(Workspace& ws, const std::string& term, const RecordSource& source, std::vector<Key> keys,
                       bool complete) {
  ws.texts.searchTerm = term;
  listMatches(ws, source, std::move(keys), complete);
}

void finishSearch(Workspace& ws) {
  if (!searching(ws)) return;
  listMatches(ws, searchSource(ws.texts.searchTerm, ws.fileListMode % 10, catalogueOf(ws)), true);
}

}  // namespace foliot
