/*
 * The index must exist before the catch-up can fill it with files.
 */
#include "core/search/SearchIndexUpgrade.h"

namespace foliot {

void addSearchIndex(SQLite::Database& db, const SearchIndexProgress& progress) {
  createSearchIndex(db);
  catchUpSearchIndex(db, progress);
}

}  // namespace foliot
