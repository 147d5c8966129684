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

struct Trigram {
  std::string text;
  std::size_t at = 0;  // the character it starts at in the term
  double density = 0;  // guessed share of the files that hold it
};

// The rarest trigrams, taken so that none shares a character of the term with another where
// the term allows: trigrams side by side in one word are held by much the same files, so a
// second from "editor" narrows the candidates little, while one from "viewer" narrows them much.
std::vector<std::string> rarest(SQLite::Database& db, std::vector<Trigram> trigrams) {
  const double mark = static_cast<double>(db.execAndGet("SELECT max(1, indexed) FROM file_search_state").getInt64());
  SQLite::Statement sample(db,
                           "SELECT count(*), max(rowid) FROM (SELECT rowid FROM file_search WHERE file_search MATCH ?1 "
                           "LIMIT " +
                               std::to_string(kSampleFiles) + ")");
  for (Trigram& trigram : trigrams) {
    sample.bind(1, ftsString(trigram.text));
    sample.executeStep();
    const auto files = static_cast<double>(sample.getColumn(0).getInt64());
    const auto last = static_cast<double>(sample.getColumn(1).getInt64());
    sample.reset();
    trigram.density = files < kSampleFiles ? files / mark : files / std::max(1.0, last);
  }
  std::stable_sort(trigrams.begin(), trigrams.end(),
                   [](const Trigram& a, const Trigram& b) { return a.density < b.density; });
  std::vector<const Trigram*> chosen;
  auto apart = [&](const Trigram& t) {
    return std::all_of(chosen.begin(), chosen.end(),
                       [&](const Trigram* c) { return t.at + 3 <= c->at || c->at + 3 <= t.at; });
  };
  for (const bool overlapping : {false, true}) {
    for (const Trigram& t : trigrams) {
      if (chosen.size() == kRarestTrigrams) break;
      if (std::find(chosen.begin(), chosen.end(), &t) == chosen.end() && (overlapping || apart(t)))
        chosen.push_back(&t);
    }
  }
  std::vector<std::string> texts;
  for (const Trigram* t : chosen) texts.push_back(t->text);
  return texts;
}

// The index query for a term of three characters or more: each of its trigrams, as an FTS5
// string (quotes doubled). The index keeps no positions, so it yields the files that hold all
// of them, in any column and any order; the LIKE test keeps those that hold the term.
std::string trigramQuery(const std::string& term, const std::vector<std::size_t>& starts, SQLite::Database* db) {
  std::vector<std::string> trigrams = trigramsOf(term, starts);
  if (db && term.find(' ') != std::string::npos && trigrams.size() > kRarestTrigrams) {
    std::vector<Trigram> placed;
    for (std::size_t c = 0; c + 3 < starts.size(); ++c) {
      std::string text = term.substr(starts[c], starts[c + 3] - starts[c]);
      const bool seen = std::any_of(placed.begin(), placed.end(), [&](const Trigram& t) { return t.text == text; });
      if (!seen) placed.push_back({std::move(text), c, 0});
    }
    trigrams = rarest(*db, std::move(placed));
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

// What each way to a first screen costs, in steps of a walk along an order's index that looks
// each key up among the candidates (about 0.3 us here): a candidate read from the index and
// kept costs about two, one more to look keys up among, and a row read and tested with LIKE
// about nine.
constexpr int kKeepCandidate = 2;
constexpr int kLookUpAmong = 1;
constexpr int kTestRow = 9;
// Candidates read and tested first, to guess how many there are and how many match.
constexpr int kSampledCandidates = 256;

// The keys of the first `rows` matches in the list's order (the term's trigram query ?1, its
// LIKE pattern ?2), found the cheapest of three ways; the other two have a limit of 0, so that
// they end before they read, and the last sort puts the rows of the one that ran in order.
// - "test": every candidate read, tested and sorted, when they are few or match sparsely.
// - "look": the order's index walked, each key looked up among the candidates kept, and only
//   the candidates met read and tested, when they are many and match densely enough.
// - "walk": the order walked with each file tested, when matches are so common that it meets
//   `rows` of them soon, or when the candidates are more than can be kept.
// The guess comes from the first candidates (in key order): how far among the keys they reach
// says how many there are, and how many of them match says how far a walk goes for `rows`.
std::string firstScreenOfMatches(const Order& order, int rows) {
  const std::string many = std::to_string(kSearchManyCandidates);
  const std::string sampled = std::to_string(kSampledCandidates);
  const std::string n = std::to_string(rows);
  const std::string key = order.column + std::string(" AS k");
  const char* direction = order.descending ? " DESC" : "";
  auto limitWhen = [&](const char* way) {
    return " LIMIT (SELECT CASE WHEN way = '" + std::string(way) + "' THEN " + n + " ELSE 0 END FROM how)";
  };
  const std::string walk = "steps * " + std::to_string(kTestRow);
  const std::string look = "candidates * " + std::to_string(kKeepCandidate + kLookUpAmong) + " + steps";
  const std::string test = "candidates * " + std::to_string(kKeepCandidate + kTestRow);
  return std::string("WITH sample AS MATERIALIZED (SELECT count(*) AS seen, max(c.file) AS last, total(") +
         likeTest("f.", 2) + ") AS hits FROM (SELECT file FROM (" + kCandidates + ") LIMIT " + sampled +
         ") AS c CROSS JOIN file AS f ON f.file = c.file), "
         "guess AS MATERIALIZED (SELECT CASE WHEN seen < " +
         sampled + " THEN seen ELSE " + sampled +
         ".0 * (SELECT max(1, max(file)) FROM file) / max(1, last) END AS candidates, " + n +
         ".0 * max(1, last) / max(0.5, hits) AS steps FROM sample), "
         "candidate AS MATERIALIZED (SELECT file FROM (" +
         kCandidates + ") LIMIT " + many +
         "), "
         // Kept only when the walk is not the cheapest; all of them or none.
         "how AS MATERIALIZED (SELECT CASE WHEN " +
         walk + " <= min(" + look + ", " + test + ") THEN 'walk' WHEN (SELECT count(*) FROM candidate) >= " + many +
         " THEN 'walk' WHEN " + look + " < " + test + " THEN 'look' ELSE 'test' END AS way FROM guess) " +
         "SELECT file FROM (SELECT file, k FROM (SELECT f.file AS file, f." + key +
         " FROM candidate AS c CROSS JOIN file AS f ON f.file = c.file WHERE " + likeTest("f.", 2) +
         orderBy(order, "f.") + limitWhen("test") + ") UNION ALL SELECT file, k FROM (SELECT file, " + key +
         " FROM file WHERE +file IN candidate AND " + likeTest("", 2) + orderBy(order, "") + limitWhen("look") +
         ") UNION ALL SELECT file, k FROM (SELECT file, " + key + " FROM file WHERE " + likeTest("", 2) +
         orderBy(order, "") + limitWhen("walk") + ")) ORDER BY k" + direction + ", file" + direction;
}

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
  s.firstScreen = firstScreenOfMatches(order, rows);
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

SearchLists searchLists(const std::string& term, int order, int rows, SQLite::Database* db) {
  const Order o = fileListOrder(order);
  Statements s = statements(term, o, rows, db);
  return {source(s, s.firstScreen), source(s, s.keys)};
}

}  // namespace foliot
