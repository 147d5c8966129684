/*
 * Puts the matches of a term into two data sources, the file list and the file record, and writes
 * the captions to suit. A search goes in two steps, a short first list and then the complete one;
 * it either runs its queries here or takes keys read elsewhere, and both ways end in
 * listMatches(). A search counts as on while the term in the window's texts is not empty.
 */
#include "core/filelist/FileSearch.h"

#include "core/Workspace.h"
#include "core/browse/FileListUpdate.h"
#include "core/browse/Navigation.h"
#include "core/search/SearchSource.h"

namespace foliot {
namespace {

void showSearchTexts(const DataSources& data, WindowTexts& window, bool complete) {
  const std::int64_t found = data.filesList.rowCount();
  window.texts.filesCaption = "Showing ALL FILES with \"" + window.texts.searchTerm + "\"";
  // The first screen may hold only some of the matches, so no count is given until the list is
  // complete; then 1 gives "1 file found" and 0 gives "0 files found".
  window.texts.filesGridCaption =
      complete ? std::to_string(found) + (found == 1 ? " file" : " files") + " found" : "Searching...";
  window.texts.status = " Ready.";
  window.textsChanged();
}

void listMatches(DataSources& data, WindowTexts& window, const RecordSource& source, bool complete) {
  data.filesList.setRecordSource(source);
  data.filesList.refresh();
  data.file.setRecordSource(source);
  data.file.refreshLike(data.filesList);
  showSearchTexts(data, window, complete);
}

void listMatches(DataSources& data, WindowTexts& window, const RecordSource& source, std::vector<Key> keys,
                 bool complete) {
  // Remembered before the new source replaces the rows, then looked up again in both sources.
  const auto current = complete ? data.filesList.currentKey() : std::nullopt;
  data.filesList.setRecordSource(source);
  data.filesList.refreshWith(std::move(keys));
  if (current) data.filesList.findKey(*current);
  data.file.setRecordSource(source);
  data.file.refreshLike(data.filesList);
  if (current) data.file.findKey(*current);
  showSearchTexts(data, window, complete);
}

}  // namespace

bool searching(const BrowseTexts& texts) { return !texts.searchTerm.empty(); }

void searchFiles(Workspace& ws, const std::string& term) {
  if (term.empty()) {
    // The list and its captions as they were before the search.
    ws.texts.searchTerm.clear();
    updateFileList(ws);
    showDirectoryCaptions(ws);
    return;
  }
  ws.texts.searchTerm = term;
  listMatches(ws.data, ws.window(), searchSource(term, ws.fileListMode % 10, kSearchFirstScreenRows, ws.db()), false);
}

std::vector<RecordSource> searchSources(const std::string& term, int fileListMode, SQLite::Database* db) {
  SearchLists lists = searchLists(term, fileListMode % 10, kSearchFirstScreenRows, db);
  // BackgroundSearch takes the last entry for the complete list, so the order matters.
  return {std::move(lists.firstScreen), std::move(lists.all)};
}

void showSearchMatches(DataSources& data, WindowTexts& window, const std::string& term, const RecordSource& source,
                       std::vector<Key> keys, bool complete) {
  window.texts.searchTerm = term;
  listMatches(data, window, source, std::move(keys), complete);
}

void finishSearch(DataSources& data, WindowTexts& window, int fileListMode, SQLite::Database* db) {
  // BackgroundSearch::search() comes here after an empty term too, when searchFiles() has just
  // cleared it.
  if (!searching(window.texts)) return;
  listMatches(data, window, searchSource(window.texts.searchTerm, fileListMode % 10, db), true);
}

}  // namespace foliot
