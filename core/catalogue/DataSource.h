#pragma once
// A record source and its rows, with a current row: what a list or a record page shows.
// It learns the length of its list from a count and reads its keys a page at a time around the
// rows shown (KeyWindow), and a row's columns by key when asked, so that a list of ten million
// files shows its first screen as soon as one.

#include "core/base/Basics.h"
#include "core/base/Signal.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace SQLite {
class Database;
}

namespace foliot {

class KeyWindow;
class ListCounter;

using Field = std::optional<std::string>;  // a column's value as text; no value for NULL

struct OrderTerm {
  std::string column;
  bool descending = false;
};

struct RecordSource {
  std::string table;                         // the table the rows come from
  std::string keyColumn;                     // that table's key, the first of the columns
  std::vector<std::string> columns;          // the columns a row shows, in order
  std::string keysQuery;                     // the rows' keys, in the list's order
  std::vector<std::string> parameters = {};  // bound to ?1, ?2, ... of keysQuery
  // The same rows as a condition on table and an order, for reading them a page at a time; with
  // no order the keys query is read whole.
  std::string condition = {};
  std::vector<OrderTerm> order = {};
};

class DataSource {
 public:
  using Row = std::vector<Field>;

  explicit DataSource(std::string name) : name_(std::move(name)) {}
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  const std::string& name() const { return name_; }
  void attach(SQLite::Database* db);
  // Lists longer than a page are counted by counter, off the window's thread; with none, each
  // refresh counts its list itself.
  void countWith(std::weak_ptr<ListCounter> counter) { counter_ = std::move(counter); }

  void setRecordSource(RecordSource source) { source_ = std::move(source); }
  const RecordSource& recordSource() const { return source_; }

  // Runs the record source again; the first row becomes current (none when there are no rows).
  void refresh();
  // As refresh(), where another data source on the same keys query has just been refreshed:
  // the two share one list of keys (its count and pages) instead of counting again. It reads its
  // own as refresh() does when the keys queries or catalogues differ, or when the catalogue has
  // changed since.
  void refreshLike(const DataSource& other);
  // As refresh(), with the rows' keys read elsewhere (a connection of their own, off this thread)
  // from the catalogue as this connection sees it now.
  void refreshWith(std::vector<Key> keys);

  // The rows known so far: until the list's count arrives (lengthKnown), its first page.
  std::int64_t rowCount() const;
  bool lengthKnown() const;
  // Counts the list now if its count has not arrived, as a jump to its last row needs.
  void learnLength();
  std::int64_t currentRow() const { return current_; }
  // Pending edits of the row that is left are committed first, as a user expects of a move.
  void setCurrentRow(std::int64_t row);
  std::optional<Key> keyAt(std::int64_t row) const;
  std::optional<Key> currentKey() const { return keyAt(current_); }

  // Positions on the row whose key is given; false (and no move) when no row has it.
  bool findKey(Key key);

  const Row& row(std::int64_t index);
  int columnIndex(const std::string& column) const;
  Field value(std::int64_t row, const std::string& column);
  Field currentValue(const std::string& column);

  // Edits of the current row are held here until commit() writes them.
  void setField(const std::string& column, Field value);
  void commit();

  // Emitted before the current row moves or the rows are read again, while the row left is still
  // current: a field that
  // its user typed into hands the text over, as it would when it lost the focus (the record
  // buttons take no focus, so a move by them would otherwise drop the typing).
  Signal leaving;
  // Emitted after refresh(), after the current row moved, and after a commit changed a row.
  Signal reset;
  Signal currentChanged;
  Signal rowsChanged;  // a commit here, or rows changed through another data source
  Signal committed;    // a commit here
  Signal counted;      // the list's count arrived: rowCount() grew from its first page to its length

  // Rows were written through another data source: read them again when next shown.
  void dropCachedRows();

 private:
  Row readRow(Key key);
  void keysRead();
  // Rows written through this connection so far, and a value every other connection's commit
  // changes (PRAGMA data_version).
  struct CatalogueVersion {
    std::int64_t changes = -1;
    std::int64_t dataVersion = -1;
    bool operator==(const CatalogueVersion&) const = default;
  };
  CatalogueVersion catalogueVersion() const;

  std::string name_;
  SQLite::Database* db_ = nullptr;
  RecordSource source_;
  // Shared with another data source that shows the same statement (refreshLike).
  std::shared_ptr<KeyWindow> keys_;
  Subscription onLength_;
  std::weak_ptr<ListCounter> counter_;
  std::optional<CatalogueVersion> keysVersion_;  // the catalogue as keys_ were read from it
  std::int64_t current_ = -1;
  std::unordered_map<Key, Row> cache_;
  std::map<std::string, Field> pending_;
  Row empty_;
};

// Builds a record source on one table, the rows of "SELECT columns from table [where ...][ order
// by ...]": keysQuery, condition and order are derived from the parts.
RecordSource makeRecordSource(std::string table, std::vector<std::string> columns, std::string whereClause,
                              std::string orderClause);

}  // namespace foliot
