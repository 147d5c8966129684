#include "core/catalogue/StatementCache.h"

#include <SQLiteCpp/Database.h>

namespace foliot {

SQLite::Statement& StatementCache::operator()(const char* sql) {
  std::unique_ptr<SQLite::Statement>& statement = statements_[sql];
  if (!statement) {
    statement = std::make_unique<SQLite::Statement>(db_, sql);
  } else {
    // The error of an earlier run was reported by that run.
    statement->tryReset();
    statement->clearBindings();
  }
  return *statement;
}

}  // namespace foliot
