#pragma once
// The ordered keys of a list, read a page at a time around the rows asked for. The length comes
// from count(*), a page from one LIMIT query: after the page before it, or before the page after
// it, by the order's columns and the key (keyset), or by OFFSET from the nearer end of the list.
// A list of ten million files costs a count and a few dozen pages, never a reading of every key.
// A record source whose order is not one column and its key (or its key alone) is read whole.

#include "core/base/Basics.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace foliot {

struct RecordSource;

class KeyWindow {
 public:
  // Counts the rows of source (or reads its keys, when its order cannot be paged).
  KeyWindow(SQLite::Database& db, const RecordSource& source);
  // Keys read elsewhere (a search read on another connection), held whole.
  KeyWindow(SQLite::Database& db, std::vector<Key> keys);

  std::int64_t size() const { return size_; }
  std::optional<Key> keyAt(std::int64_t row);
  // The row that holds key; none when the list has no such row.
  std::optional<std::int64_t> rowOf(Key key);
  bool paged() const { return paged_; }

  static constexpr std::int64_t kPageRows = 256;
  static constexpr std::size_t kCachedPages = 32;

 private:
  struct Anchor {
    std::optional<std::string> value;  // the order column's value; none for NULL
    bool integer = false;               // bound as a number: a + before the column drops its affinity
    Key key = 0;
  };
  struct Page {
    std::vector<Key> keys;
    Anchor first, last;
  };
  struct Reading {
    std::vector<Key> keys;
    std::vector<Anchor> anchors;
  };

  const Page& page(std::int64_t index);
  Page readPage(std::int64_t index);
  // Up to limit rows in the order (reversed: the other way round), after anchor or from the
  // start skipping offset rows.
  Reading read(bool reversed, const std::optional<Anchor>& after, std::int64_t offset, std::int64_t limit);
  std::int64_t countBefore(const Anchor& anchor);
  std::vector<std::string> parts(bool down, bool anchorNull) const;
  static Anchor anchorOf(SQLite::Statement& query, int column, Key key);
  static void bindValue(SQLite::Statement& statement, const Anchor& anchor);
  std::string orderBy(bool reversed) const;
  std::string selectFrom(const std::string& condition) const;
  void bindParameters(SQLite::Statement& statement) const;

  SQLite::Database& db_;
  std::string table_, keyColumn_, condition_, sortColumn_;
  std::vector<std::string> parameters_;
  bool descending_ = false;
  bool paged_ = false;
  std::int64_t size_ = 0;
  std::vector<Key> all_;  // an order that is not paged: every key
  std::map<std::int64_t, Page> pages_;
  std::list<std::int64_t> recent_;  // page indexes, the most recently used first
};

}  // namespace foliot
