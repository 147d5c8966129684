/*
 * Moves the user through the directory tree and brings lists, record pages and captions into line
 * with the new place. A move writes the keys in NavigationState, then changeDirectory repairs them
 * if the row is gone and reloads the lists, and showDirectoryCaptions builds the texts from the
 * result. That order matters, since the captions look the directory up under the current site,
 * which changeDirectory may have just changed. The record functions point a data source at a
 * single key and refresh it.
 */
#include "core/browse/Navigation.h"

#include "core/Workspace.h"
#include "core/browse/FileListMode.h"
#include "core/browse/FileListUpdate.h"
#include "core/browse/SiteList.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <unordered_set>
#include <vector>

namespace foliot {
namespace {

const std::vector<std::string> kDirListColumns = {"directory", "site", "above", "name",    "dsc",
                                                  "userdsc",   "user", "notes", "keyword", "updateddate"};

struct DirectoryRow {
  Key site = 0;
  Key above = 0;
  std::string name;
  std::string dsc;
};

constexpr const char* kDirectoryQuery = "SELECT site, above, name, dsc FROM directory WHERE site = ? AND directory = ?";

// What stands in the path texts for the levels above those they show.
constexpr const char* kCutPathLevels = "...";

// The statement is reused for each level of a path, and SQLite refuses new bindings on a stepped
// statement until it is reset. A directory that belongs to another site counts as not found.
std::optional<DirectoryRow> lookupDirectory(SQLite::Statement& query, Key site, Key directory) {
  query.reset();
  query.bind(1, site);
  query.bind(2, directory);
  if (!query.executeStep()) return std::nullopt;
  return DirectoryRow{query.getColumn(0).getInt64(), query.getColumn(1).getInt64(), query.getColumn(2).getString(),
                      query.getColumn(3).getString()};
}

std::optional<Key> siteOfDirectory(SQLite::Database& db, Key directory) {
  SQLite::Statement query(db, "SELECT site FROM directory WHERE directory = ?");
  query.bind(1, directory);
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getInt64();
}

// The current directory's row is gone: the site's first directory, else the first site's.
void fallBackToAnExistingDirectory(Workspace& ws) {
  NavigationState& nav = ws.navigation;
  if (auto first = firstDirectoryOfSite(ws.catalogue->db(), nav.currentSite)) {
    nav.currentDirectory = *first;
    return;
  }
  // Sites without directories are passed over. If none has one, the navigation keys stay as they
  // were, and the caller's second lookup finds no site either.
  SQLite::Statement sites(ws.catalogue->db(), "SELECT site FROM site ORDER BY site");
  while (sites.executeStep()) {
    const Key site = sites.getColumn(0).getInt64();
    if (auto first = firstDirectoryOfSite(ws.catalogue->db(), site)) {
      nav.currentSite = site;
      nav.currentDirectory = *first;
      return;
    }
  }
}

}  // namespace

std::optional<Key> firstDirectoryOfSite(SQLite::Database& db, Key site) {
  SQLite::Statement query(db, "SELECT directory FROM directory WHERE site = ? ORDER BY directory LIMIT 1");
  query.bind(1, site);
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getInt64();
}

void changeDirectory(Workspace& ws) {
  ws.setStatus(" Changing directory...");
  NavigationState& nav = ws.navigation;
  SQLite::Database& db = ws.catalogue->db();

  auto site = siteOfDirectory(db, nav.currentDirectory);
  if (!site) {
    fallBackToAnExistingDirectory(ws);
    site = siteOfDirectory(db, nav.currentDirectory);
  }

  // With no parent set, the list holds the current directory's own row; otherwise it holds the
  // children. Starting at directory 5 with parent 0, the list shows row 5. Opening that row sets
  // both keys to 5, and the list then shows the rows whose above is 5.
  const bool alone = nav.parentDirectory == 0;
  const std::string where =
      std::string(alone ? "where  directory = " : "where  above = ") + std::to_string(nav.currentDirectory);
  ws.data.dirList.setRecordSource(makeRecordSource("directory", kDirListColumns, where, ""));
  ws.data.dirList.refresh();

  if (site && *site != nav.currentSite) {
    // Set before the call, because showCurrentSite searches for the key it finds here.
    nav.currentSite = *site;
    showCurrentSite(ws.data, ws.navigation);
  }
  // Runs after the fallback, since it reads currentDirectory. It also replaces the status set at
  // the start with " Ready.".
  updateFileList(ws);
}

void showCurrentSite(DataSources& data, const NavigationState& nav) { data.site.findKey(nav.currentSite); }

void showDirectoryCaptions(Workspace& ws) {
  NavigationState& nav = ws.navigation;
  BrowseTexts& t = ws.texts;
  SQLite::Database& db = ws.catalogue->db();
  const bool allFiles = isAllFilesMode(ws.fileListMode);

  std::string path, moveUpText;
  SQLite::Statement lookup(db, kDirectoryQuery);
  const auto current = lookupDirectory(lookup, nav.currentSite, nav.currentDirectory);
  Key walk = current ? current->above : 0;
  path = "\\" + (current ? current->name : std::string());

  if (current && !current->dsc.empty()) {
    t.filesCaption = "Files in: " + current->dsc;
    t.dirCaption = "Dir: " + current->dsc;
  } else {
    // siteCaption is filled only when the site list is loaded, so a directory without a
    // description needs that load before the caption is read.
    ensureSiteListLoaded(ws);
    t.filesCaption = t.dirCaption = t.siteCaption;
  }
  if (allFiles) t.filesCaption = "Showing ALL FILES";

  // Holds for a directory at the top of the tree and also when the current row was not found.
  if (walk == 0) {
    path = "\\... [root]";
    moveUpText = "ROOT";
  } else {
    // The parents' names, nearest first. A damaged catalogue may hold a loop of parents: each
    // directory is walked once. A very deep path is walked only as far as its texts can show.
    std::vector<std::string> names;
    std::size_t length = 0;
    // Seeding the set with the current directory stops a loop that leads back to it before its
    // name is added a second time.
    std::unordered_set<Key> seen{nav.currentDirectory};
    while (walk != 0 && length < kPathTextCharacters && seen.insert(walk).second) {
      auto row = lookupDirectory(lookup, nav.currentSite, walk);
      if (!row) break;
      length += row->name.size() + 1;
      names.push_back(std::move(row->name));
      walk = row->above;
    }
    // Only a stop at the length limit with levels remaining gets the dots; a missing parent row or
    // a loop does not. The limit is tested before a name is added, so the last name may carry the
    // text past it.
    if (walk != 0 && length >= kPathTextCharacters) moveUpText = kCutPathLevels;
    moveUpText.reserve(length + moveUpText.size());
    // The names were gathered upwards and are joined in reverse. For directory c under b under a,
    // names holds b, a; moveUpText becomes "\a\b" and path "\a\b\c...".
    for (auto name = names.rbegin(); name != names.rend(); ++name) (moveUpText += '\\') += *name;
    path = moveUpText + path + "...";
  }

  t.filesGridCaption = "Files in " + path;
  // "ROOT" can stand for the top of the tree because a text built from directory names starts with
  // a backslash or the dots.
  if (moveUpText != "ROOT") {
    t.dirUpCaption = t.filesUpCaption = "Move Up to " + moveUpText;
  } else {
    t.dirUpCaption = t.filesUpCaption = "ROOT";
  }
  if (allFiles) {
    t.filesGridCaption = "ALL FILES";
    t.dirUpCaption = "All FILES";
    t.filesUpCaption = "ALL FILES";
  }
  t.dirGridCaption = path;
  ws.textsChanged();
  // Must follow the assignment of dirGridCaption, which showDirectoryRecord copies into the page's
  // path text.
  if (ws.mainTab == kDirectoryTab) refreshRecordView(ws);
}

// A missing row or a parent of 0 returns before anything is changed. parentDirectory is left
// alone, so it still decides whether changeDirectory lists one row or the children.
void moveUp(Workspace& ws) {
  SQLite::Statement query(ws.catalogue->db(), "Select directory, above from directory where directory = ?");
  query.bind(1, ws.navigation.currentDirectory);
  if (!query.executeStep()) return;
  const Key above = query.getColumn(1).getInt64();
  if (above == 0) return;
  ws.navigation.currentDirectory = above;
  changeDirectory(ws);
  showDirectoryCaptions(ws);
}

void refreshRecordView(Workspace& ws) {
  if (ws.mainTab == kDirectoryTab) showDirectoryRecord(ws.data, ws.window(), ws.navigation);
  if (ws.mainTab == kFileTab) showFileRecord(ws.data, ws.navigation);
}

void showDirectoryRecord(DataSources& data, WindowTexts& window, const NavigationState& nav) {
  const std::string where = "where directory = " + std::to_string(nav.currentDirectory);
  data.dir.setRecordSource(makeRecordSource("directory",
                                            {"directory", "site", "above", "name", "lastup", "dsc", "userdsc", "user",
                                             "notes", "keyword", "updateddate", "updatedtime", "lastvisit"},
                                            where, ""));
  data.dir.refresh();
  window.texts.pathText = window.texts.dirGridCaption;
  window.textsChanged();
}

// Narrows the same data source that updateFileList points at the whole list; the next
// updateFileList puts the list's statement back.
void showFileRecord(DataSources& data, const NavigationState& nav) {
  const std::string where = "where file = " + std::to_string(nav.currentFile);
  data.file.setRecordSource(makeRecordSource("file",
                                             {"file", "directory", "name", "dsc", "userdsc", "user", "date", "recent",
                                              "notes", "keyword", "deleted", "retrieve", "size", "retrieved"},
                                             where, ""));
  data.file.refresh();
}

void openDirectoryListRow(Workspace& ws) {
  // The key is read before changeDirectory reloads this list, and the old currentDirectory is
  // saved as the parent before it is overwritten.
  const auto key = ws.data.dirList.currentKey();
  if (!key) return;
  ws.navigation.parentDirectory = ws.navigation.currentDirectory;
  ws.navigation.currentDirectory = *key;
  changeDirectory(ws);
  showDirectoryCaptions(ws);
}

}  // namespace foliot
