#include "core/search/SearchSource.h"

#include "core/base/Utf8.h"
#include "core/catalogue/FileListOrder.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace foliot {
namespace {

using Order = FileListOrder;

std::string orderBy(const Order& order, const std::string& table) { return fileListOrderBy(order, table); }

// Where each character of the term starts, and its end; nothing for a term that is no valid
// UTF-8 or holds a NUL, which the search then tests file by file.
std::optional<std::vector<std::size_t>> characterStarts(const std::string& text) {
  if (text.find('\0') != std::string::npos) return std::nullopt;
  return utf8CharacterStarts(text);
}

// The term as a LIKE pattern that finds it anywhere, its % and _ taken literally.
std::string likePattern(const std::string& term) {
  std::string pattern = "%";
  for (char c : term) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

// The index query for a term of three characters or more: each of its trigrams, as an FTS5
// string (quotes doubled). The index keeps no positions, so it yields the files that hold all
// of them, in any column and any order; the LIKE test keeps those that hold the term.
std::vector<std::string> trigramsOf(const std::string& term, const std::vector<std::size_t>& starts) {
  std::vector<std::string> trigrams;
  for (std::size_t c = 0; c + 3 < starts.size(); ++c) {
    std::string trigram = term.substr(starts[c], starts[c + 3] - starts[c]);
    if (std::find(trigrams.begin(), trigrams.end(), trigram) == trigrams.end()) trigrams.push_back(std::move(trigram));
  }
  return trigrams;
}

std::string ftsString(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

// Files per key among the first files that hold a trigram: the sample reads a few hundred
// entries of its list, however long the list is.
constexpr int kSampleFiles = 200;
constexpr std::size_t kRarestTrigrams = 3;

std::vector<std::string> rarestFirst(SQLite::Database& db, std::vector<std::string> trigrams) {
  const double mark = static_cast<double>(db.execAndGet("SELECT max(1, indexed) FROM file_search_state").getInt64());
  SQLite::Statement sample(db,
                           "SELECT count(*), max(rowid) FROM (SELECT rowid FROM file_search WHERE file_search MATCH ?1 "
                           "LIMIT " +
                               std::to_string(kSampleFiles) + ")");
  std::vector<std::pair<double, std::string>> ranked;
  for (std::string& trigram : trigrams) {
    sample.bind(1, ftsString(trigram));
    sample.executeStep();
    const auto files = static_cast<double>(sample.getColumn(0).getInt64());
    const auto last = static_cast<double>(sample.getColumn(1).getInt64());
    sample.reset();
    ranked.emplace_back(files < kSampleFiles ? files / mark : files / std::max(1.0, last), std::move(trigram));
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  trigrams.clear();
  for (auto& [density, trigram] : ranked) trigrams.push_back(std::move(trigram));
  return trigrams;
}

// The index query for a term of three characters or more: each of its trigrams, as an FTS5
// string (quotes doubled). The index keeps no positions, so it yields the files that hold all
// of them, in any column and any order; the LIKE test keeps those that hold the term.
std::string trigramQuery(const std::string& term, const std::vector<std::size_t>& starts, SQLite::Database* db) {
  std::vector<std::string> trigrams = trigramsOf(term, starts);
  if (db && term.find(' ') != std::string::npos && trigrams.size() > kRarestTrigrams) {
    trigrams = rarestFirst(*db, std::move(trigrams));
    trigrams.resize(kRarestTrigrams);
  }
  std::string query;
  for (const std::string& trigram : trigrams) query += (query.empty() ? "" : " AND ") + ftsString(trigram);
  return query;
}

// The term in one of a file's four columns; the pattern is parameter `parameter`.
std::string likeTest(const std::string& table, int parameter) {
  const std::string p = "?" + std::to_string(parameter);
  std::string test = "(";
  for (const char* column : {"name", "dsc", "userdsc", "notes"}) {
    if (test.size() > 1) test += " OR ";
    test += table + column + " LIKE " + p + " ESCAPE '\\'";
  }
  return test + ")";
}

// The files the index may hold the term in (?1), those whose entry is out of date and those
// not indexed yet: every file that holds the term is among them.
constexpr const char* kCandidates =
    "SELECT rowid AS file FROM file_search WHERE file_search MATCH ?1 "
    "AND rowid NOT IN (SELECT file FROM file_search_pending) "
    "UNION ALL SELECT file FROM file_search_pending "
    "UNION ALL SELECT file FROM file WHERE file > (SELECT indexed FROM file_search_state)";

struct Statements {
  std::string keys;         // every matching file's key, in the list's order
  std::string firstScreen;  // the first rows' keys, in the same order
  std::string unordered;    // every matching file's key, in no order
  std::vector<std::string> parameters;
};

Statements statements(const std::string& term, const Order& order, int rows, SQLite::Database* db) {
  const std::string limit = " LIMIT " + std::to_string(rows);
  Statements s;
  if (term.empty()) {
    s.unordered = "SELECT file FROM file";
    s.keys = s.unordered + orderBy(order, "");
    s.firstScreen = s.keys + limit;
    return s;
  }
  const auto starts = characterStarts(term);
  if (!starts || starts->size() < 4) {
    s.parameters = {likePattern(term)};
    s.unordered = "SELECT file FROM file WHERE " + likeTest("", 1);
    s.keys = s.unordered + orderBy(order, "");
    s.firstScreen = s.keys + limit;
    return s;
  }
  s.parameters = {trigramQuery(term, *starts, db), likePattern(term)};
  const std::string matched = std::string("SELECT f.file FROM (") + kCandidates +
                              ") AS c CROSS JOIN file AS f ON f.file = c.file WHERE " + likeTest("f.", 2);
  s.unordered = matched;
  s.keys = matched + orderBy(order, "f.");
  // Of the two lists below one runs: that of the candidates if they are few, that of the order
  // walked file by file if not. The other has a limit of 0, so that it ends before it reads.
  // Either gives at most `rows` rows, which the last sort puts in order.
  const std::string k = std::to_string(kSearchFewCandidates);
  const std::string n = std::to_string(rows);
  const std::string key = order.column + std::string(" AS k");
  const char* direction = order.descending ? " DESC" : "";
  s.firstScreen = std::string("WITH candidate AS MATERIALIZED (SELECT file FROM (") + kCandidates + ") LIMIT " + k +
                  "), few AS MATERIALIZED (SELECT count(*) < " + k + " AS yes FROM candidate) " +
                  "SELECT file FROM (SELECT file, k FROM (SELECT f.file AS file, f." + key +
                  " FROM candidate AS c CROSS JOIN file AS f ON f.file = c.file WHERE " + likeTest("f.", 2) +
                  orderBy(order, "f.") + " LIMIT (SELECT CASE WHEN yes THEN " + n + " ELSE 0 END FROM few)) " +
                  "UNION ALL SELECT file, k FROM (SELECT file, " + key + " FROM file WHERE " + likeTest("", 2) +
                  orderBy(order, "") + " LIMIT (SELECT CASE WHEN yes THEN 0 ELSE " + n + " END FROM few))) " +
                  "ORDER BY k" + direction + ", file" + direction;
  return s;
}

RecordSource source(const Statements& s, std::string keysQuery) {
  RecordSource result;
  result.table = "file";
  result.keyColumn = "file";
  result.columns = fileListColumnNames();
  result.keysQuery = std::move(keysQuery);
  result.parameters = s.parameters;
  return result;
}

}  // namespace

RecordSource searchSource(const std::string& term, int order, SQLite::Database* db) {
  const Order o = fileListOrder(order);
  Statements s = statements(term, o, kSearchFirstScreenRows, db);
  return source(s, s.keys);
}

RecordSource searchSource(const std::string& term, int order, int rows, SQLite::Database* db) {
  const Order o = fileListOrder(order);
  Statements s = statements(term, o, rows, db);
  return source(s, s.firstScreen);
}

}  // namespace foliot
