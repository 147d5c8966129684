#include "core/catalogue/DataSource.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace foliot {
namespace {
// Rows read by key stay at hand for repainting; a screen needs a few dozen.
constexpr std::size_t kCachedRows = 512;
}  // namespace

RecordSource makeRecordSource(std::string text, std::string table, std::vector<std::string> columns,
                              std::string whereClause, std::string orderClause) {
  RecordSource source;
  source.text = std::move(text);
  source.keyColumn = columns.front();
  source.keysQuery = "SELECT " + source.keyColumn + " FROM " + table + (whereClause.empty() ? "" : " " + whereClause) +
                     orderClause;
  source.table = std::move(table);
  source.columns = std::move(columns);
  return source;
}

void DataSource::attach(SQLite::Database* db) {
  db_ = db;
  keys_.clear();
  keysVersion_.reset();
  cache_.clear();
  pending_.clear();
  current_ = -1;
}

DataSource::CatalogueVersion DataSource::catalogueVersion() const {
  return {sqlite3_total_changes64(db_->getHandle()), db_->execAndGet("PRAGMA data_version").getInt64()};
}

void DataSource::refresh() {
  if (current_ >= 0) leaving.fire();
  pending_.clear();
  cache_.clear();
  keys_.clear();
  keysVersion_.reset();
  current_ = -1;
  if (db_ && !source_.keysQuery.empty()) {
    // Stepped through sqlite3 itself: for a list of every file, SQLiteCpp's column objects
    // would add a tenth to the time.
    sqlite3* handle = db_->getHandle();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, source_.keysQuery.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw SQLite::Exception(handle);
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalize(statement, sqlite3_finalize);
    for (std::size_t i = 0; i < source_.parameters.size(); ++i) {
      const std::string& value = source_.parameters[i];
      if (sqlite3_bind_text(statement, static_cast<int>(i + 1), value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT) != SQLITE_OK) {
        throw SQLite::Exception(handle);
      }
    }
    int step = SQLITE_OK;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) keys_.push_back(sqlite3_column_int64(statement, 0));
    if (step != SQLITE_DONE) throw SQLite::Exception(handle, step);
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
  keys_ = other.keys_;
  keysVersion_ = other.keysVersion_;
  current_ = -1;
  keysRead();
}

void DataSource::refreshWith(std::vector<Key> keys) {
  if (current_ >= 0) leaving.fire();
  pending_.clear();
  cache_.clear();
  keys_ = std::move(keys);
  keysVersion_.reset();
  if (db_) keysVersion_ = catalogueVersion();
  current_ = -1;
  keysRead();
}

void DataSource::keysRead() {
  if (!keys_.empty()) current_ = 0;
  reset.fire();
  currentChanged.fire();
}

void DataSource::setCurrentRow(std::int64_t row) {
  if (row < 0 || row >= rowCount() || row == current_) return;
  leaving.fire();
  commit();
  current_ = row;
  currentChanged.fire();
}

std::optional<Key> DataSource::keyAt(std::int64_t row) const {
  if (row < 0 || row >= rowCount()) return std::nullopt;
  return keys_[static_cast<std::size_t>(row)];
}

bool DataSource::findKey(Key key) {
  const auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it == keys_.end()) return false;
  const auto row = static_cast<std::int64_t>(it - keys_.begin());
  if (row != current_) {
    leaving.fire();
    commit();
    current_ = row;
  }
  currentChanged.fire();
  return true;
}

DataSource::Row DataSource::readRow(Key key) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < source_.columns.size(); ++i) sql += (i ? ", " : "") + source_.columns[i];
  sql += " FROM " + source_.table + " WHERE " + source_.keyColumn + " = ?";
  SQLite::Statement query(*db_, sql);
  query.bind(1, key);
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

const DataSource::Row& DataSource::row(std::int64_t index) {
  const auto key = keyAt(index);
  if (!key || !db_) return empty_;
  if (const auto it = cache_.find(*key); it != cache_.end()) return it->second;
  if (cache_.size() >= kCachedRows) cache_.clear();
  return cache_.emplace(*key, readRow(*key)).first->second;
}

int DataSource::columnIndex(const std::string& column) const {
  for (std::size_t i = 0; i < source_.columns.size(); ++i) {
    const std::string& name = source_.columns[i];
    if (name.size() == column.size() &&
        std::equal(name.begin(), name.end(), column.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

Field DataSource::value(std::int64_t rowIndex, const std::string& column) {
  const int c = columnIndex(column);
  if (c < 0) return std::nullopt;
  if (rowIndex == current_) {
    if (const auto it = pending_.find(source_.columns[static_cast<std::size_t>(c)]); it != pending_.end()) return it->second;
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
  for (const auto& [column, fieldValue] : pending_) {
    if (fieldValue) {
      update.bind(index++, *fieldValue);
    } else {
      update.bind(index++);
    }
  }
  update.bind(index, *key);
  update.exec();
  pending_.clear();
  cache_.erase(*key);
  rowsChanged.fire();
  committed.fire();
}

void DataSource::dropCachedRows() {
  cache_.clear();
  rowsChanged.fire();
}

}  // namespace foliot
