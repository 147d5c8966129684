/*
 * Keeps a list in three layers: the keys in a KeyWindow, the rows read by key into a cache, and
 * the pending edits of the current row, which hide the cached values. The refresh methods replace
 * the keys and end in keysRead(), which picks the first row and signals. Moves fire leaving,
 * commit, and only then change the current row, because commit() finds its target through it. A
 * version stamp taken with the keys tells refreshLike() whether another source's window may be
 * shared.
 */
#include "core/catalogue/DataSource.h"

#include "core/catalogue/KeyWindow.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace foliot {
namespace {
// Rows read by key stay at hand for repainting; a screen needs a few dozen.
constexpr std::size_t kCachedRows = 512;
}  // namespace

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The word must be given in lower case, as only the text is lowered. "order by" starts with
// "order"; "ordering" does not, since neither its end nor a blank follows.
bool startsWithWord(const std::string& text, const std::string& word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return text.size() == word.size() || text[word.size()] == ' ';
}

// " order by date DESC, file DESC" as its columns; nothing when it is anything else.
std::vector<OrderTerm> orderTerms(const std::string& orderClause) {
  std::string rest = trimmed(orderClause);
  if (!startsWithWord(rest, "order")) return {};
  rest = trimmed(rest.substr(5));
  if (!startsWithWord(rest, "by")) return {};
  rest = rest.substr(2);
  std::vector<OrderTerm> terms;
  std::size_t from = 0;
  // The <= lets a trailing comma yield one more, empty term, which is refused below: in " a," the
  // comma is at 2, from becomes 3, the size, and the loop runs again.
  while (from <= rest.size()) {
    const auto comma = std::min(rest.find(',', from), rest.size());
    std::string term = trimmed(rest.substr(from, comma - from));
    OrderTerm parsed;
    if (const auto blank = term.find(' '); blank != std::string::npos) {
      const std::string direction = trimmed(term.substr(blank));
      term = term.substr(0, blank);
      // The length check refuses anything after the direction, such as "desc nulls last".
      if (startsWithWord(direction, "desc") && direction.size() == 4) {
        parsed.descending = true;
      } else if (!(startsWithWord(direction, "asc") && direction.size() == 3)) {
        return {};
      }
    }
    // Expressions and quoted names are refused, and one refused term discards the whole order, so
    // the keys are then read whole.
    if (term.empty() || term.find_first_of("()'\"") != std::string::npos) return {};
    parsed.column = term;
    terms.push_back(parsed);
    from = comma + 1;
  }
  return terms;
}

}  // namespace

// Needs at least one column, the key first. The order clause is appended as it stands, so it must
// bring its own leading blank. With table "file", "where directory = 5" and " order by name,
// file", the query is "SELECT file FROM file where directory = 5 order by name, file" and the
// condition "directory = 5".
RecordSource makeRecordSource(std::string table, std::vector<std::string> columns, std::string whereClause,
                              std::string orderClause) {
  RecordSource source;
  source.keyColumn = columns.front();
  source.keysQuery =
      "SELECT " + source.keyColumn + " FROM " + table + (whereClause.empty() ? "" : " " + whereClause) + orderClause;
  source.table = std::move(table);
  source.columns = std::move(columns);
  const std::string where = trimmed(whereClause);
  if (startsWithWord(where, "where")) source.condition = trimmed(where.substr(5));
  // A where part that is no plain condition leaves the keys query to be read whole.
  if (where.empty() || !source.condition.empty()) source.order = orderTerms(orderClause);
  return source;
}

// Drops pending edits and fires no signal; there are no rows until the next refresh.
void DataSource::attach(SQLite::Database* db) {
  db_ = db;
  keys_.reset();
  onLength_.reset();
  keysVersion_.reset();
  cache_.clear();
  pending_.clear();
  current_ = -1;
}

// Two numbers are needed: the first moves with this connection's own writes, the second only with
// commits of other connections. Needs an attached catalogue.
DataSource::CatalogueVersion DataSource::catalogueVersion() const {
  return {sqlite3_total_changes64(db_->getHandle()), db_->execAndGet("PRAGMA data_version").getInt64()};
}

void DataSource::refresh() {
  if (current_ >= 0) leaving.fire();
  // Edits that no listener of leaving has committed are dropped here, not written.
  pending_.clear();
  cache_.clear();
  keys_.reset();
  keysVersion_.reset();
  current_ = -1;
  if (db_ && !source_.keysQuery.empty()) {
    keys_ = std::make_shared<KeyWindow>(*db_, source_, counter_.lock());
    keysVersion_ = catalogueVersion();
  }
  keysRead();
}

void DataSource::refreshLike(const DataSource& other) {
  // First, as its commit changes the catalogue that the other's keys were read from.
  if (current_ >= 0) leaving.fire();
  // The same statement on the same unchanged catalogue reads the same keys in the same order.
  if (&other == this || !db_ || other.db_ != db_ || source_.keysQuery.empty() ||
      other.source_.keysQuery != source_.keysQuery || other.source_.parameters != source_.parameters ||
      !other.keysVersion_ || *other.keysVersion_ != catalogueVersion()) {
    refresh();
    return;
  }
  pending_.clear();
  cache_.clear();
  // Only the window is shared; the current row, cached rows and edits stay each source's own.
  keys_ = other.keys_;
  keysVersion_ = other.keysVersion_;
  current_ = -1;
  keysRead();
}

void DataSource::refreshWith(std::vector<Key> keys) {
  if (current_ >= 0) leaving.fire();
  pending_.clear();
  cache_.clear();
  keys_.reset();
  keysVersion_.reset();
  if (db_) {
    keys_ = std::make_shared<KeyWindow>(*db_, std::move(keys));
    // The keys are stamped with the version of this moment, and refreshLike() relies on that, so
    // keys from an older state would be passed on as current.
    keysVersion_ = catalogueVersion();
  }
  current_ = -1;
  keysRead();
}

void DataSource::keysRead() {
  // Replaces the subscription to the previous window, so its late count no longer reaches this
  // source.
  onLength_ = keys_ ? keys_->lengthKnown.connect([this] { counted.fire(); }) : nullptr;
  // Set before the signals, so that listeners already see the new current row.
  if (rowCount() > 0) current_ = 0;
  reset.fire();
  currentChanged.fire();
}

void DataSource::setCurrentRow(std::int64_t row) {
  if (row < 0 || row >= rowCount() || row == current_) return;
  leaving.fire();
  // If the write throws, the current row has not moved and its edits are still pending.
  commit();
  current_ = row;
  currentChanged.fire();
}

std::int64_t DataSource::rowCount() const { return keys_ ? keys_->size() : 0; }

bool DataSource::lengthKnown() const { return !keys_ || keys_->counted(); }

void DataSource::learnLength() {
  if (keys_) keys_->countNow();
}

std::optional<Key> DataSource::keyAt(std::int64_t row) const { return keys_ ? keys_->keyAt(row) : std::nullopt; }

bool DataSource::findKey(Key key) {
  const auto found = keys_ ? keys_->rowOf(key) : std::nullopt;
  if (!found) return false;
  const std::int64_t row = *found;
  if (row != current_) {
    leaving.fire();
    commit();
    current_ = row;
  }
  // Fires even when the row was already current, unlike setCurrentRow().
  currentChanged.fire();
  return true;
}

DataSource::Row DataSource::readRow(Key key) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < source_.columns.size(); ++i) sql += (i ? ", " : "") + source_.columns[i];
  sql += " FROM " + source_.table + " WHERE " + source_.keyColumn + " = ?";
  SQLite::Statement query(*db_, sql);
  query.bind(1, key);
  // Sized up front, so a row that is gone still has a field for each column and value() can index
  // it.
  Row row(source_.columns.size());
  // A row removed since the refresh reads as empty.
  if (query.executeStep()) {
    for (int c = 0; c < query.getColumnCount(); ++c) {
      const SQLite::Column column = query.getColumn(c);
      if (!column.isNull()) row[static_cast<std::size_t>(c)] = column.getString();
    }
  }
  return row;
}

// The reference lasts only until the cache is next emptied or the row is committed; copy what must
// outlive another call.
const DataSource::Row& DataSource::row(std::int64_t index) {
  const auto key = keyAt(index);
  if (!key || !db_) return empty_;
  if (const auto it = cache_.find(*key); it != cache_.end()) return it->second;
  // The whole cache goes at once, with no order of use to maintain.
  if (cache_.size() >= kCachedRows) cache_.clear();
  return cache_.emplace(*key, readRow(*key)).first->second;
}

int DataSource::columnIndex(const std::string& column) const {
  for (std::size_t i = 0; i < source_.columns.size(); ++i) {
    const std::string& name = source_.columns[i];
    if (name.size() == column.size() && std::equal(name.begin(), name.end(), column.begin(),
                                                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

Field DataSource::value(std::int64_t rowIndex, const std::string& column) {
  const int c = columnIndex(column);
  if (c < 0) return std::nullopt;
  if (rowIndex == current_) {
    // Edits are filed under the record source's spelling of the column, so the lookup uses that
    // and not the caller's.
    if (const auto it = pending_.find(source_.columns[static_cast<std::size_t>(c)]); it != pending_.end())
      return it->second;
  }
  const Row& r = row(rowIndex);
  return r.empty() ? std::nullopt : r[static_cast<std::size_t>(c)];
}

Field DataSource::currentValue(const std::string& column) { return value(current_, column); }

void DataSource::setField(const std::string& column, Field fieldValue) {
  const int c = columnIndex(column);
  if (c < 0 || current_ < 0) return;
  pending_[source_.columns[static_cast<std::size_t>(c)]] = std::move(fieldValue);
}

void DataSource::commit() {
  if (pending_.empty() || !db_) return;
  const auto key = currentKey();
  if (!key) {
    // Without a key there is no row to write to, so the edits are given up.
    pending_.clear();
    return;
  }
  // Column names come from the record source, never from what the user typed.
  std::string sql = "UPDATE " + source_.table + " SET ";
  bool first = true;
  for (const auto& [column, ignored] : pending_) {
    sql += (first ? "" : ", ") + column + " = ?";
    first = false;
  }
  sql += " WHERE " + source_.keyColumn + " = ?";
  SQLite::Statement update(*db_, sql);
  int index = 1;
  // The same map in the same order as above, so values meet their placeholders: edits of dsc and
  // notes give "SET dsc = ?, notes = ?", with the key bound third.
  for (const auto& [column, fieldValue] : pending_) {
    if (fieldValue) {
      update.bind(index++, *fieldValue);
    } else {
      // Binding no value writes NULL.
      update.bind(index++);
    }
  }
  update.bind(index, *key);
  update.exec();
  // After exec(), so a failed write keeps the edits, and before the signals, so a listener that
  // commits again finds nothing to write.
  pending_.clear();
  cache_.erase(*key);
  rowsChanged.fire();
  committed.fire();
}

// The keys, the current row and its pending edits stay as they are.
void DataSource::dropCachedRows() {
  cache_.clear();
  rowsChanged.fire();
}

}  // namespace foliot
