#pragma once
// What the statements of a connection cost while it is watched: the result rows SQLite hands
// out, or a statement counter (sqlite3_stmt_status) summed over the statements that ended.

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <cstdint>

namespace foliot::test {

class RowCount {
 public:
  explicit RowCount(SQLite::Database& db) : db_(db) {
    sqlite3_trace_v2(db_.getHandle(), SQLITE_TRACE_ROW, &RowCount::onRow, this);
  }
  ~RowCount() { sqlite3_trace_v2(db_.getHandle(), 0, nullptr, nullptr); }
  RowCount(const RowCount&) = delete;
  RowCount& operator=(const RowCount&) = delete;
  std::int64_t rows() const { return rows_; }

 private:
  static int onRow(unsigned, void* self, void*, void*) {
    ++static_cast<RowCount*>(self)->rows_;
    return 0;
  }
  SQLite::Database& db_;
  std::int64_t rows_ = 0;
};

// counter: SQLITE_STMTSTATUS_SORT (sorts run), SQLITE_STMTSTATUS_VM_STEP (the machine's steps).
class StatementCount {
 public:
  StatementCount(SQLite::Database& db, int counter) : db_(db), counter_(counter) {
    sqlite3_trace_v2(db_.getHandle(), SQLITE_TRACE_PROFILE, &StatementCount::onEnd, this);
  }
  ~StatementCount() { sqlite3_trace_v2(db_.getHandle(), 0, nullptr, nullptr); }
  StatementCount(const StatementCount&) = delete;
  StatementCount& operator=(const StatementCount&) = delete;
  std::int64_t total() const { return total_; }

 private:
  static int onEnd(unsigned, void* self, void* statement, void*) {
    auto* count = static_cast<StatementCount*>(self);
    count->total_ += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), count->counter_, 1);
    return 0;
  }
  SQLite::Database& db_;
  int counter_;
  std::int64_t total_ = 0;
};

}  // namespace foliot::test
