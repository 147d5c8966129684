#pragma once
// The search index's writes as one unit: a transaction of their own that takes the write lock
// at once (so that SQLite waits out another FOLIOT's write), or a savepoint inside the
// caller's transaction. Undone unless committed.

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace foliot {

class SearchWork {
 public:
  explicit SearchWork(SQLite::Database& db) : db_(db), own_(sqlite3_get_autocommit(db.getHandle()) != 0) {
    db_.exec(own_ ? "BEGIN IMMEDIATE" : "SAVEPOINT search_index");
  }
  SearchWork(const SearchWork&) = delete;
  SearchWork& operator=(const SearchWork&) = delete;
  ~SearchWork() {
    if (done_) return;
    try {
      db_.exec(own_ ? "ROLLBACK" : "ROLLBACK TO search_index; RELEASE search_index");
    } catch (...) {
      // A failed rollback leaves SQLite's own: nothing more can be done here.
    }
  }
  void commit() {
    db_.exec(own_ ? "COMMIT" : "RELEASE search_index");
    done_ = true;
  }

 private:
  SQLite::Database& db_;
  bool own_;
  bool done_ = false;
};

}  // namespace foliot
