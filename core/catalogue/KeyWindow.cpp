#include "core/catalogue/KeyWindow.h"

#include "core/catalogue/DataSource.h"
#include "core/catalogue/ListCounter.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace foliot {
namespace {

// Reads every key of a statement, stepped through sqlite3 itself: SQLiteCpp's column objects
// would add a tenth to the time of a long list.
std::vector<Key> readAllKeys(SQLite::Database& db, const RecordSource& source) {
  sqlite3* handle = db.getHandle();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle, source.keysQuery.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw SQLite::Exception(handle);
  }
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalize(statement, sqlite3_finalize);
  for (std::size_t i = 0; i < source.parameters.size(); ++i) {
    const std::string& value = source.parameters[i];
    if (sqlite3_bind_text(statement, static_cast<int>(i + 1), value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
      throw SQLite::Exception(handle);
    }
  }
  std::vector<Key> keys;
  int step = SQLITE_OK;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(statement, 0));
  if (step != SQLITE_DONE) throw SQLite::Exception(handle, step);
  return keys;
}

bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

KeyWindow::KeyWindow(SQLite::Database& db, const RecordSource& source, const std::shared_ptr<ListCounter>& counter)
    : db_(db),
      table_(source.table),
      keyColumn_(source.keyColumn),
      condition_(source.condition),
      parameters_(source.parameters) {
  const auto& order = source.order;
  // A list narrowed by a bound value (a search's matches) has no index of its own to page by:
  // read whole it is quicker than pages that each find the matches again.
  const bool narrowed = !source.parameters.empty();
  // A page continues from the row before it only where the order is total and one index can
  // serve it: one column and the key, both the same way, or the key alone.
  if (narrowed) {
    // read whole, below
  } else if (order.size() == 1 && sameName(order[0].column, keyColumn_)) {
    paged_ = true;
    descending_ = order[0].descending;
  } else if (order.size() == 2 && sameName(order[1].column, keyColumn_) && !sameName(order[0].column, keyColumn_) &&
             order[0].descending == order[1].descending) {
    paged_ = true;
    sortColumn_ = order[0].column;
    descending_ = order[0].descending;
  }
  if (!paged_) {
    all_ = readAllKeys(db_, source);
    size_ = static_cast<std::int64_t>(all_.size());
    return;
  }
  if (!condition_.empty()) {
    // One directory's files: its own index counts them at once (a directory of 100,000 files in
    // ten million, 10 ms). Where an index of the condition and the order holds them (a
    // directory's files in any order), every page and count is a range of it. Where none does,
    // their keys, imported together, lie close: reading that range of the table in key order is
    // a few thousand pages read in turn, where the rows one by one in the index's order would be
    // a page each (25 ms against 200 ms for 100,000 files). The first and last key are only
    // worth their cost (twice the count's) where a range helps.
    const Plan plan = planOfList();
    orderIndexed_ = plan.ordered;
    const bool spanned = !plan.covered && !plan.ordered;
    SQLite::Statement span(db_, "SELECT count(*)" +
                                    (spanned ? ", min(" + keyColumn_ + "), max(" + keyColumn_ + ")" : std::string()) +
                                    " FROM " + table_ + " WHERE " + condition_);
    bindParameters(span);
    span.executeStep();
    size_ = span.getColumn(0).getInt64();
    if (size_ > 0 && spanned) {
      const Key low = span.getColumn(1).getInt64(), high = span.getColumn(2).getInt64();
      if (high - low < kDenseRange * size_) range_ = std::make_pair(low, high);
    }
    return;
  }
  // A count off this thread sees what was committed; inside a transaction of this connection the
  // list may differ from that, and is counted here.
  if (!counter || sqlite3_get_autocommit(db_.getHandle()) == 0) {
    counted_ = false;
    countNow();
    return;
  }
  Reading first = read(false, std::nullopt, 0, kPageRows);
  Page p;
  p.keys = std::move(first.keys);
  if (!first.anchors.empty()) {
    p.first = first.anchors.front();
    p.last = first.anchors.back();
  }
  size_ = static_cast<std::int64_t>(p.keys.size());
  counted_ = size_ < kPageRows;
  pages_.emplace(0, std::move(p));
  recent_.push_front(0);
  if (!counted_) {
    counter_ = counter;
    askCount();
  }
}

std::string KeyWindow::countSql() const {
  return "SELECT count(*) FROM " + table_ + (condition_.empty() ? "" : " WHERE " + condition_);
}

std::pair<std::int64_t, std::int64_t> KeyWindow::catalogueVersion() const {
  return {sqlite3_total_changes64(db_.getHandle()), db_.execAndGet("PRAGMA data_version").getInt64()};
}

void KeyWindow::askCount() {
  const auto counter = counter_.lock();
  const char* path = sqlite3_db_filename(db_.getHandle(), "main");
  if (!counter || !path || !*path) {
    countNow();
    return;
  }
  askedAt_ = catalogueVersion();
  asked_ = counter->count(path, countSql(), parameters_, alive_,
                          [this](std::optional<std::int64_t> rows) { countArrived(rows); });
}

void KeyWindow::countArrived(std::optional<std::int64_t> rows) {
  if (counted_) return;
  try {
    if (!rows) {
      countNow();
    } else if (catalogueVersion() != askedAt_) {
      // Written since (an edit committed on a move, another FOLIOT's import): the count may not
      // be of the rows this list shows.
      askCount();
    } else {
      size_ = *rows;
      counted_ = true;
      lengthKnown.fire();
    }
  } catch (const std::exception&) {
    // The catalogue cannot be read now; the list keeps its first page, and a jump to its end
    // counts again.
  }
}

void KeyWindow::countNow() {
  if (counted_) return;
  std::optional<std::int64_t> rows;
  // The count on its way is nearer its end than one begun now, and a second would share the
  // machine with it.
  if (asked_.valid() && !counter_.expired()) {
    try {
      rows = asked_.get();
    } catch (const std::future_error&) {
      // The counter ended without it.
    }
    if (catalogueVersion() != askedAt_) rows.reset();
  }
  if (!rows) {
    SQLite::Statement count(db_, countSql());
    bindParameters(count);
    count.executeStep();
    rows = count.getColumn(0).getInt64();
  }
  size_ = *rows;
  counted_ = true;
  lengthKnown.fire();
}

KeyWindow::KeyWindow(SQLite::Database& db, std::vector<Key> keys)
    : db_(db), size_(static_cast<std::int64_t>(keys.size())), all_(std::move(keys)) {}

void KeyWindow::bindParameters(SQLite::Statement& statement) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i) statement.bind(static_cast<int>(i + 1), parameters_[i]);
}

std::optional<Key> KeyWindow::keyAt(std::int64_t row) {
  if (row < 0 || row >= size_) return std::nullopt;
  if (!paged_) return all_[static_cast<std::size_t>(row)];
  const Page& p = page(row / kPageRows);
  const auto at = static_cast<std::size_t>(row % kPageRows);
  // Rows removed by another program since the count leave a page short.
  if (at >= p.keys.size()) return std::nullopt;
  return p.keys[at];
}

std::optional<std::int64_t> KeyWindow::rowOf(Key key) {
  if (!paged_) {
    const auto it = std::find(all_.begin(), all_.end(), key);
    if (it == all_.end()) return std::nullopt;
    return it - all_.begin();
  }
  for (const auto& [index, p] : pages_) {
    if (const auto it = std::find(p.keys.begin(), p.keys.end(), key); it != p.keys.end()) {
      return index * kPageRows + (it - p.keys.begin());
    }
  }
  const std::string column = sortColumn_.empty() ? keyColumn_ : sortColumn_;
  SQLite::Statement find(db_, "SELECT " + column + " FROM " + table_ + " WHERE " + keyColumn_ + " = :key" +
                                  (condition_.empty() ? "" : " AND (" + condition_ + ")"));
  bindParameters(find);
  find.bind(":key", key);
  if (!find.executeStep()) return std::nullopt;
  const Anchor anchor = anchorOf(find, 0, key);
  const std::int64_t row = countBefore(anchor);
  if (row >= size_) countNow();
  if (row >= size_) return std::nullopt;
  // The page around it is shown next, and a second find of the same key (the other data source
  // on this list) finds it there.
  page(row / kPageRows);
  return row;
}

const KeyWindow::Page& KeyWindow::page(std::int64_t index) {
  if (const auto it = pages_.find(index); it != pages_.end()) {
    recent_.remove(index);
    recent_.push_front(index);
    return it->second;
  }
  Page fresh = readPage(index);
  if (pages_.size() >= kCachedPages) {
    pages_.erase(recent_.back());
    recent_.pop_back();
  }
  recent_.push_front(index);
  return pages_.emplace(index, std::move(fresh)).first->second;
}

KeyWindow::Page KeyWindow::readPage(std::int64_t index) {
  const std::int64_t start = index * kPageRows;
  const std::int64_t end = std::min(start + kPageRows, size_);
  const std::int64_t want = end - start;
  const auto before = pages_.find(index - 1);
  const auto after = pages_.find(index + 1);
  Reading reading;
  bool backwards = false;
  if (before != pages_.end() && before->second.keys.size() == static_cast<std::size_t>(kPageRows)) {
    reading = read(false, before->second.last, 0, want);
  } else if (after != pages_.end() && !after->second.keys.empty()) {
    reading = read(true, after->second.first, 0, want);
    backwards = true;
  } else if (start <= size_ - end) {
    reading = read(false, std::nullopt, start, want);
  } else {
    // Nearer the end: the order reversed, skipping the rows after this page.
    reading = read(true, std::nullopt, size_ - end, want);
    backwards = true;
  }
  if (backwards) {
    std::reverse(reading.keys.begin(), reading.keys.end());
    std::reverse(reading.anchors.begin(), reading.anchors.end());
  }
  Page p;
  p.keys = std::move(reading.keys);
  if (!reading.anchors.empty()) {
    p.first = reading.anchors.front();
    p.last = reading.anchors.back();
  }
  return p;
}

std::string KeyWindow::orderBy(bool reversed) const {
  const char* direction = (descending_ != reversed) ? " DESC" : "";
  return " ORDER BY " + (sortColumn_.empty() ? "" : sortColumn_ + direction + ", ") + keyColumn_ + direction;
}

std::vector<std::string> KeyWindow::rangeParts(std::vector<std::string> split) const {
  // Read as a range of the table, each part would be a walk of the whole range: one walk for all.
  if (!range_ || split.size() < 2) return split;
  std::string joined;
  for (const std::string& part : split) joined += (joined.empty() ? "((" : " OR (") + part + ")";
  return {joined + ")"};
}

KeyWindow::Plan KeyWindow::planOfList() const {
  // An index that holds the order's column as well (a directory's names) reads no row at all.
  SQLite::Statement query(db_, "EXPLAIN QUERY PLAN " + selectFrom("") + orderBy(false) + " LIMIT 1");
  bindParameters(query);
  Plan plan;
  bool searched = false, sorted = false;
  while (query.executeStep()) {
    const std::string step = query.getColumn(3).getString();
    if (step.find("COVERING INDEX") != std::string::npos) plan.covered = true;
    if (step.starts_with("SEARCH")) searched = true;
    if (step.find("TEMP B-TREE") != std::string::npos) sorted = true;
  }
  plan.ordered = searched && !sorted;
  return plan;
}

std::string KeyWindow::within() const {
  if (!range_) return {};
  return " AND " + keyColumn_ + " BETWEEN " + std::to_string(range_->first) + " AND " + std::to_string(range_->second);
}

std::string KeyWindow::selectFrom(const std::string& condition) const {
  std::string where;
  if (!condition_.empty()) where = "(" + condition_ + ")" + within();
  if (!condition.empty()) where += (where.empty() ? "" : " AND ") + condition;
  // NOT INDEXED: the range of the table, not the condition's index.
  return "SELECT " + keyColumn_ + (sortColumn_.empty() ? "" : ", " + sortColumn_) + " FROM " + table_ +
         (range_ ? " NOT INDEXED" : "") + (where.empty() ? "" : " WHERE " + where);
}

namespace {

// The parts of a list after an anchor, in the list's order, each one index range: the rows that
// tie with the anchor after its key, then the values beyond it. NULL sorts first, so on the way
// up the NULLs come before the values and on the way down after them. (A row value comparison
// would seek on the column alone and walk every tie before the anchor.)
std::vector<std::string> partsAfter(const std::string& column, const std::string& key, bool down, bool anchorNull) {
  const std::string beyond = down ? " < " : " > ";
  if (column.empty()) return {key + beyond + ":key"};
  if (anchorNull) {
    const std::string ties = column + " IS NULL AND " + key + beyond + ":key";
    return down ? std::vector<std::string>{ties} : std::vector<std::string>{ties, column + " IS NOT NULL"};
  }
  std::vector<std::string> parts{column + " = :value AND " + key + beyond + ":key", column + beyond + ":value"};
  if (down) parts.push_back(column + " IS NULL");
  return parts;
}

}  // namespace

KeyWindow::Anchor KeyWindow::anchorOf(SQLite::Statement& query, int column, Key key) {
  Anchor anchor;
  anchor.key = key;
  const SQLite::Column value = query.getColumn(column);
  if (!value.isNull()) anchor.value = value.getString();
  anchor.integer = value.isInteger();
  return anchor;
}

void KeyWindow::bindValue(SQLite::Statement& statement, const Anchor& anchor) {
  if (anchor.integer) {
    statement.bind(":value", static_cast<std::int64_t>(std::stoll(*anchor.value)));
  } else {
    statement.bind(":value", *anchor.value);
  }
}

std::vector<std::string> KeyWindow::parts(bool down, bool anchorNull) const {
  // Within a condition (a directory) without an index of its order, the condition's own index
  // is the short way; the order's index would walk the whole catalogue's ties. A unary + keeps
  // a column's collation but not its index.
  const std::string prefix = condition_.empty() || orderIndexed_ ? "" : "+";
  return partsAfter(sortColumn_.empty() ? "" : prefix + sortColumn_, prefix + keyColumn_, down, anchorNull);
}

KeyWindow::Reading KeyWindow::read(bool reversed, const std::optional<Anchor>& after, std::int64_t offset,
                                   std::int64_t limit) {
  Reading reading;
  const auto collect = [&](SQLite::Statement& query) {
    while (query.executeStep()) {
      Anchor anchor;
      anchor.key = query.getColumn(0).getInt64();
      if (!sortColumn_.empty()) anchor = anchorOf(query, 1, anchor.key);
      reading.keys.push_back(anchor.key);
      reading.anchors.push_back(std::move(anchor));
    }
  };
  if (limit <= 0) return reading;
  if (!after) {
    SQLite::Statement query(db_, selectFrom("") + orderBy(reversed) + " LIMIT :limit OFFSET :offset");
    bindParameters(query);
    query.bind(":limit", limit);
    query.bind(":offset", offset);
    collect(query);
    return reading;
  }
  for (const std::string& part : rangeParts(parts(descending_ != reversed, !after->value))) {
    const auto left = limit - static_cast<std::int64_t>(reading.keys.size());
    if (left <= 0) break;
    const std::string sql = selectFrom(part) + orderBy(reversed) + " LIMIT :limit";
    SQLite::Statement query(db_, sql);
    bindParameters(query);
    query.bind(":limit", left);
    if (sql.find(":key") != std::string::npos) query.bind(":key", after->key);
    if (sql.find(":value") != std::string::npos) bindValue(query, *after);
    collect(query);
  }
  return reading;
}

std::int64_t KeyWindow::countBefore(const Anchor& anchor) {
  // The rows before it are the rows after it with the order reversed.
  std::int64_t rows = 0;
  for (const std::string& part : rangeParts(parts(!descending_, !anchor.value))) {
    const std::string sql = "SELECT count(*) FROM " + table_ + (range_ ? " NOT INDEXED" : "") + " WHERE " +
                            (condition_.empty() ? "" : "(" + condition_ + ")" + within() + " AND ") + part;
    SQLite::Statement count(db_, sql);
    bindParameters(count);
    if (sql.find(":key") != std::string::npos) count.bind(":key", anchor.key);
    if (sql.find(":value") != std::string::npos) bindValue(count, anchor);
    count.executeStep();
    rows += count.getColumn(0).getInt64();
  }
  return rows;
}

}  // namespace foliot
