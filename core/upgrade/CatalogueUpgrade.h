#pragma once
// Older catalogues are raised to the current version on their first open, one step per
// version, all steps in one transaction: an interrupted upgrade leaves the catalogue at the
// version it had, to be upgraded at the next open.

#include "core/catalogue/SearchIndex.h"

namespace SQLite {
class Database;
}

namespace foliot {

// The open catalogue is of an older version than this program's.
bool needsUpgrade(SQLite::Database& db);

// Runs every step from the catalogue's version up. Nothing is done when another FOLIOT has
// upgraded it meanwhile. The progress is that of the steps that index files.
void upgradeCatalogue(SQLite::Database& db, const SearchIndexProgress& progress = {});

}  // namespace foliot
