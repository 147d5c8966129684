#pragma once
// The ordered keys of a list, read a page at a time around the rows asked for. The length comes
// from count(*), a page from one LIMIT query: after the page before it, or before the page after
// it, by the order's columns and the key (keyset), or by OFFSET from the nearer end of the list.
// A list of ten million files costs a count and a few dozen pages, never a reading of every key.
// Given a counter, a long list reads its first page and is counted off the window's thread: its
// length is that page's until the count arrives (lengthKnown), or until countNow(). A list
// narrowed by a condition (a directory's files) is counted at once by its own index, and its
// pages read from the range of the table its keys lie in, when they lie close together.
// A record source whose order is not one column and its key (or its key alone) is read whole.

#include "core/base/Basics.h"
#include "core/base/Signal.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <list>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foliot {

struct RecordSource;
class ListCounter;

class KeyWindow {
 public:
  // Counts the rows of source (or reads its keys, when its order cannot be paged); with a
  // counter, a list longer than a page is counted by it instead.
  KeyWindow(SQLite::Database& db, const RecordSource& source, const std::shared_ptr<ListCounter>& counter = {});
  // Keys read elsewhere (a search read on another connection), held whole.
  KeyWindow(SQLite::Database& db, std::vector<Key> keys);

  std::int64_t size() const { return size_; }
  std::optional<Key> keyAt(std::int64_t row);
  // The row that holds key; none when the list has no such row.
  std::optional<std::int64_t> rowOf(Key key);
  bool paged() const { return paged_; }
  // Whether size() is the list's length, not only its first page's.
  bool counted() const { return counted_; }
  // Counts the list here and now when its count has not arrived.
  void countNow();
  // The count arrived, or countNow() counted: size() is the list's length.
  Signal lengthKnown;

  static constexpr std::int64_t kPageRows = 256;
  static constexpr std::size_t kCachedPages = 32;
  // A range at most this many times the list's rows long is read instead of the rows one by one.
  static constexpr std::int64_t kDenseRange = 4;

 private:
  struct Anchor {
    std::optional<std::string> value;  // the order column's value; none for NULL
    bool integer = false;              // bound as a number: a + before the column drops its affinity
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
  void askCount();
  void countArrived(std::optional<std::int64_t> rows);
  std::string countSql() const;
  std::pair<std::int64_t, std::int64_t> catalogueVersion() const;
  static Anchor anchorOf(SQLite::Statement& query, int column, Key key);
  static void bindValue(SQLite::Statement& statement, const Anchor& anchor);
  std::string orderBy(bool reversed) const;
  std::string selectFrom(const std::string& condition) const;
  std::string within() const;  // the range's condition, ANDed; empty without one
  struct Plan {
    bool covered = false;  // read from an index alone, no row of the table
    bool ordered = false;  // one index range, already in the list's order
  };
  Plan planOfList() const;
  std::vector<std::string> rangeParts(std::vector<std::string> split) const;
  void bindParameters(SQLite::Statement& statement) const;

  SQLite::Database& db_;
  std::string table_, keyColumn_, condition_, sortColumn_;
  std::vector<std::string> parameters_;
  bool descending_ = false;
  bool paged_ = false;
  std::int64_t size_ = 0;
  bool counted_ = true;
  std::weak_ptr<ListCounter> counter_;
  // A narrowed list whose keys lie close together: its first and last key, read as that range
  // of the table in key order.
  std::optional<std::pair<Key, Key>> range_;
  // A narrowed list that one index holds in its order: every part of it is a range of that index.
  bool orderIndexed_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // a count on its way asks whether this still is
  std::pair<std::int64_t, std::int64_t> askedAt_;          // the catalogue as the count was asked on
  std::shared_future<std::optional<std::int64_t>> asked_;  // the count on its way
  std::vector<Key> all_;                                   // an order that is not paged: every key
  std::map<std::int64_t, Page> pages_;
  std::list<std::int64_t> recent_;  // page indexes, the most recently used first
};

}  // namespace foliot
