#pragma once
// Older catalogues are raised to the current version on their first open, one step per
// version, all steps in one transaction: an interrupted upgrade leaves the catalogue at the
// version it had, to be upgraded at the next open.

#include "core/catalogue/SearchIndex.h"

#include <cstdint>
#include <functional>

namespace SQLite {
class Database;
}

namespace foliot {

// The open catalogue is of an older version than this program's.
bool needsUpgrade(SQLite::Database& db);

// What the long steps report: the files indexed for the search, and the file list's indexes
// built (done of total, from 0 of total). Either may throw to stop the upgrade.
struct UpgradeProgress {
  SearchIndexProgress search;
  std::function<void(std::int64_t built, std::int64_t total)> indexes;
};

// Runs every step from the catalogue's version up. Nothing is done when another FOLIOT has
// upgraded it meanwhile.
void upgradeCatalogue(SQLite::Database& db, const UpgradeProgress& progress);
// The same with the search index's progress alone.
void upgradeCatalogue(SQLite::Database& db, const SearchIndexProgress& search = {});

}  // namespace foliot
