#include "core/catalogue/CatalogueFailure.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace foliot {

std::string failureReason(SQLite::Database& db, const SQLite::Exception& failure) {
  if (failure.getErrorCode() != SQLITE_FULL) return failure.what();
  try {
    // Keys are never reused, so past the largest one SQLite has no key to give and says the
    // disk is full; the catalogue's size has nothing to do with it.
    SQLite::Statement exhausted(db, "SELECT name FROM sqlite_sequence WHERE seq >= 9223372036854775807 ORDER BY name");
    std::string tables;
    while (exhausted.executeStep()) tables += (tables.empty() ? "" : ", ") + exhausted.getColumn(0).getString();
    if (tables.empty()) return failure.what();
    return "The catalogue has used up the row numbers of its table " + tables +
           ": the last one, 9223372036854775807, has been given, and numbers are never given twice. Compacting "
           "will not help. Keep this catalogue to look things up, and import into a new one (a fresh FOLIOT.mdb).";
  } catch (const SQLite::Exception&) {
    return failure.what();
  }
}

}  // namespace foliot
