#include "core/search/SearchIndexUpgrade.h"

#include "core/catalogue/Schema.h"
#include "core/search/SearchWork.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {
namespace {

constexpr int kVersionWithoutSearchIndex = 1;

int version(SQLite::Database& db) { return db.execAndGet("PRAGMA user_version").getInt(); }

}  // namespace

bool needsSearchIndex(SQLite::Database& db) { return version(db) == kVersionWithoutSearchIndex; }

void buildSearchIndex(SQLite::Database& db, const SearchIndexProgress& progress) {
  SearchWork work(db);
  // Read again under the write lock: another FOLIOT may have upgraded the catalogue first.
  if (version(db) == kVersionWithoutSearchIndex) {
    createSearchIndex(db);
    catchUpSearchIndex(db, progress);
    db.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  }
  work.commit();
}

}  // namespace foliot
