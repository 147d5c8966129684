#include "core/settings/StartingPlace.h"

#include "core/browse/Navigation.h"
#include "core/browse/SiteList.h"
#include "core/settings/Settings.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {
namespace {

bool exists(SQLite::Database& db, const char* sql, Key key) {
  SQLite::Statement query(db, sql);
  query.bind(1, key);
  return query.executeStep();
}

std::optional<Key> firstSite(SQLite::Database& db) {
  SQLite::Statement query(db, "SELECT site FROM site ORDER BY site LIMIT 1");
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getInt64();
}

// An index or listing marks each directory it loads with its "Last Updated" value; keys only
// grow, so the newest such directory is where the latest import went.
std::optional<NavigationState> directoryImportedLast(SQLite::Database& db) {
  SQLite::Statement query(db,
                          "SELECT directory, site FROM directory WHERE lastup IS NOT NULL "
                          "AND site IN (SELECT site FROM site) ORDER BY directory DESC LIMIT 1");
  if (!query.executeStep()) return std::nullopt;
  return NavigationState{query.getColumn(1).getInt64(), query.getColumn(0).getInt64(), 0, 0};
}

std::optional<NavigationState> firstSitesFirstDirectory(SQLite::Database& db) {
  SQLite::Statement query(db,
                          "SELECT directory, site FROM directory WHERE site IN (SELECT site FROM site) "
                          "ORDER BY site, directory LIMIT 1");
  if (!query.executeStep()) return std::nullopt;
  return NavigationState{query.getColumn(1).getInt64(), query.getColumn(0).getInt64(), 0, 0};
}

}  // namespace

std::string nothingToShowText(NothingToShow why) {
  if (why == NothingToShow::SiteTableEmpty) return emptySiteListText();
  return "You must load an index into FOLIOT the first time you run it.";
}

std::optional<NothingToShow> settleStartingPlace(SQLite::Database& db, NavigationState& nav, Key storedSite,
                                                 Key storedDirectory) {
  if (nav.currentDirectory == 0) nav.currentDirectory = storedDirectory;
  if (nav.currentSite == 0) nav.currentSite = storedSite;
  if (nav.currentSite == 0) {
    // Imports whose run never showed the main window stored no default, yet the catalogue holds
    // them: it opens where they went. The settings row learns it at the close, as always.
    auto found = directoryImportedLast(db);
    if (!found) found = firstSitesFirstDirectory(db);
    if (!found) return NothingToShow::FirstRun;
    nav.currentSite = found->currentSite;
    nav.currentDirectory = found->currentDirectory;
    return std::nullopt;
  }

  // A stored default that a purge or a damaged catalogue removed falls back to what exists.
  if (!exists(db, "SELECT 1 FROM site WHERE site = ?", nav.currentSite)) {
    const auto site = firstSite(db);
    if (!site) return NothingToShow::SiteTableEmpty;
    nav.currentSite = *site;
  }
  if (nav.currentDirectory == 0 || !exists(db, "SELECT 1 FROM directory WHERE directory = ?", nav.currentDirectory)) {
    const auto directory = firstDirectoryOfSite(db, nav.currentSite);
    if (!directory) return NothingToShow::FirstRun;
    nav.currentDirectory = *directory;
  }
  return std::nullopt;
}

std::optional<NothingToShow> whyNothingToShow(SQLite::Database& db, const NavigationState& now) {
  repairSettingsRows(db);
  Key site = 0, directory = 0;
  {
    SQLite::Statement row(db, "SELECT DefaultSite, DefaultDir FROM System WHERE Active = -1");
    if (row.executeStep()) {
      site = row.getColumn(0).getInt64();
      directory = row.getColumn(1).getInt64();
    }
  }
  NavigationState nav = now;
  return settleStartingPlace(db, nav, site, directory);
}

}  // namespace foliot
