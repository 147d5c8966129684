#pragma once
// Statements prepared once and run many times. Preparing a statement that writes the file table
// compiles its triggers too and costs far more than one run of it; a caller that runs many small
// imports on one connection lends one cache to all of them.

#include <SQLiteCpp/Statement.h>

#include <memory>
#include <unordered_map>

namespace SQLite {
class Database;
}

namespace foliot {

class StatementCache {
 public:
  explicit StatementCache(SQLite::Database& db) : db_(db) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The statement of sql (a constant: its address is the key), prepared on first use, reset
  // and without bindings, so that a run left unfinished holds nothing open.
  SQLite::Statement& operator()(const char* sql);

 private:
  SQLite::Database& db_;
  std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> statements_;
};

}  // namespace foliot
