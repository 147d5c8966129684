#include "core/keywords/KeywordIndex.h"

#include "core/Workspace.h"
#include "core/base/Basics.h"
#include "core/browse/Navigation.h"
#include "core/catalogue/KeyField.h"
#include "core/filelist/RetrieveMarks.h"
#include "core/keywords/WordMatcher.h"
#include "core/ports/WorkProgress.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace foliot {
namespace {

constexpr const char* kFiles = "Select file, name, dsc, userdsc, notes from file";
constexpr const char* kAppendLink = "INSERT INTO IndexLink (\"Index\", File) VALUES (?, ?)";

struct Entry {
  Key key;
  std::string word;
};

std::size_t characterCount(std::string_view text) {
  // Every byte but the continuation bytes of UTF-8 begins a character.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string withThousands(std::size_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// The start of a long word, cut at a character.
std::string beginning(const std::string& word) {
  constexpr std::size_t kShown = 40;
  std::size_t end = std::min(word.size(), kShown);
  while (end > 0 && end < word.size() && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
  return word.substr(0, end) + (end < word.size() ? "..." : "");
}

std::string leftOut(const std::vector<std::string>& words) {
  std::string text = words.size() == 1 ? "A keyword entry was" : std::to_string(words.size()) + " keyword entries were";
  text += " left out of the refresh: a keyword may have at most " + withThousands(kMostKeywordCharacters) +
          " characters. Shorten or delete ";
  text += words.size() == 1 ? "it" : "them";
  text += ":";
  for (const std::string& w : words) {
    text += std::string(texts::kLineBreak) + "\"" + beginning(w) + "\" (" + withThousands(characterCount(w)) +
            " characters)";
  }
  return text;
}

// The entries that have a word, in word order; an entry without one is never refreshed, nor
// one whose word is too long to be a keyword (tooLong gets those).
std::vector<Entry> entriesWithWords(SQLite::Database& db, std::vector<std::string>& tooLong) {
  std::vector<Entry> entries;
  SQLite::Statement query(db, "SELECT entry, word FROM \"Index\" WHERE word <> '' ORDER BY word, entry");
  while (query.executeStep()) {
    std::string word = query.getColumn(1).getString();
    if (keywordRefusal(word)) {
      tooLong.push_back(std::move(word));
    } else {
      entries.push_back({query.getColumn(0).getInt64(), std::move(word)});
    }
  }
  return entries;
}

std::int64_t fileCount(SQLite::Database& db) { return db.execAndGet("SELECT count(*) FROM file").getInt64(); }

std::string searchingFor(const std::string& word) { return " Searching for word [" + word + "]"; }

// The links are written in file order, so each entry's links go to the right-hand end of its
// own stretch of indexlink_by_index: all through the pass, one leaf page per entry is being
// filled. SQLite's page cache (2 MB by default, 500 pages of 4 KB) holds fewer pages than a
// thousand entries need; it then writes a leaf out and reads it back for nearly every link,
// and spills to the catalogue file in the middle of the transaction. While all the links are
// rebuilt the cache has two pages more per entry (at most 64 MB in all); it gets its size back
// when this goes, after the transaction ends.
class LinkPageCache {
 public:
  explicit LinkPageCache(SQLite::Database& db) : db_(db) {}
  LinkPageCache(const LinkPageCache&) = delete;
  LinkPageCache& operator=(const LinkPageCache&) = delete;
  ~LinkPageCache() {
    if (!previous_) return;
    try {
      db_.exec("PRAGMA cache_size = " + std::to_string(*previous_));
    } catch (const SQLite::Exception&) {
      // The connection keeps the larger cache; nothing else depends on its size.
    }
  }

  void raiseFor(std::size_t entries) {
    constexpr std::int64_t kMostBytes = 64 * 1024 * 1024;
    const std::int64_t setting = db_.execAndGet("PRAGMA cache_size").getInt64();
    const std::int64_t pageSize = db_.execAndGet("PRAGMA page_size").getInt64();
    // A negative setting is a size in KiB.
    const std::int64_t pages = setting >= 0 ? setting : -setting * 1024 / pageSize;
    const std::int64_t wanted = std::min(kMostBytes / pageSize, pages + 2 * static_cast<std::int64_t>(entries));
    if (wanted <= pages) return;
    db_.exec("PRAGMA cache_size = " + std::to_string(wanted));
    previous_ = setting;
  }

 private:
  SQLite::Database& db_;
  std::optional<std::int64_t> previous_;
};

// Appends links in the order they are given, kBatch of them at a time through one INSERT of
// kBatch rows: a statement run costs about as much as the row it inserts, so one run per
// batch instead of one per link. The rest go one by one at the end.
// The batch is INSERT OR FAIL. For a plain INSERT of several rows SQLite keeps a statement
// journal, a copy of every page the statement changes, to take back the rows already in when a
// later one fails; that copying made a batch dearer than its 64 single inserts. Here a failed
// insert ends the whole refresh and its transaction is rolled back, so nothing needs the copy.
class LinkWriter {
 public:
  explicit LinkWriter(SQLite::Database& db) : one_(db, kAppendLink), batch_(db, batchInsert()) {}

  void append(Key entry, Key file) {
    pending_[count_++] = {entry, file};
    if (count_ < kBatch) return;
    int parameter = 1;
    for (const auto& [e, f] : pending_) {
      batch_.bind(parameter++, e);
      batch_.bind(parameter++, f);
    }
    batch_.exec();
    batch_.reset();
    count_ = 0;
  }

  void finish() {
    for (std::size_t i = 0; i < count_; ++i) {
      one_.bind(1, pending_[i].first);
      one_.bind(2, pending_[i].second);
      one_.exec();
      one_.reset();
    }
    count_ = 0;
  }

 private:
  static constexpr std::size_t kBatch = 64;
  static std::string batchInsert() {
    std::string sql = "INSERT OR FAIL INTO IndexLink (\"Index\", File) VALUES (?, ?)";
    for (std::size_t i = 1; i < kBatch; ++i) sql += ", (?, ?)";
    return sql;
  }

  SQLite::Statement one_;
  SQLite::Statement batch_;
  std::array<std::pair<Key, Key>, kBatch> pending_;
  std::size_t count_ = 0;
};

// One pass over every file, each file's four columns matched against every word at once.
void linkFiles(SQLite::Database& db, const std::vector<Entry>& entries, std::int64_t files, WorkProgress& progress,
               WindowTexts& window) {
  std::vector<std::string> words;
  for (const Entry& e : entries) words.push_back(e.word);
  WordMatcher matcher(words);
  const auto wordCount = static_cast<std::int64_t>(entries.size());
  const std::int64_t total = files * wordCount;
  progress.setGauge(true, total, 0);
  if (!entries.empty()) window.setStatus(searchingFor(entries.front().word));

  LinkWriter links(db);
  SQLite::Statement query(db, kFiles);
  std::vector<std::string_view> texts(4);
  std::int64_t done = 0;
  std::size_t shownWord = 0;
  while (query.executeStep()) {
    const Key file = query.getColumn(0).getInt64();
    for (int c = 0; c < 4; ++c) {
      const SQLite::Column column = query.getColumn(c + 1);
      texts[static_cast<std::size_t>(c)] =
          column.isNull() ? std::string_view()
                          : std::string_view(column.getText(), static_cast<std::size_t>(column.getBytes()));
    }
    matcher.match(texts, [&](std::size_t word) { links.append(entries[word].key, file); });
    ++done;
    // The words in word order, each for its share of the work.
    const auto current = static_cast<std::size_t>(std::min<std::int64_t>(wordCount - 1, done * wordCount / files));
    if (wordCount > 0 && current != shownWord) {
      shownWord = current;
      window.setStatus(searchingFor(entries[current].word));
    }
    progress.setGauge(true, total, done * wordCount);
    progress.yieldToWindowSystem();
  }
  links.finish();
  if (!entries.empty()) window.setStatus(searchingFor(entries.back().word));
}

// The gauge goes and the status line is ready again however a refresh ends; one that fails
// has had its transaction rolled back by then, so the links are as they were.
class RefreshEnd {
 public:
  RefreshEnd(WindowTexts& window, WorkProgress& progress) : window_(window), progress_(progress) {}
  RefreshEnd(const RefreshEnd&) = delete;
  RefreshEnd& operator=(const RefreshEnd&) = delete;
  ~RefreshEnd() {
    try {
      progress_.setGauge(false, 0, 0);
      window_.setStatus(" Ready.");
    } catch (...) {
      // Only the windows listen; a failure of theirs must not hide the refresh's own.
    }
  }

 private:
  WindowTexts& window_;
  WorkProgress& progress_;
};

}  // namespace

std::optional<std::string> keywordRefusal(std::string_view word) {
  const std::size_t characters = characterCount(word);
  if (characters <= kMostKeywordCharacters) return std::nullopt;
  return "A keyword may have at most " + withThousands(kMostKeywordCharacters) + " characters; this one has " +
         withThousands(characters) + ". Shorten it; the entry keeps its earlier word.";
}

void loadKeywordList(DataSources& data, WindowTexts& window) {
  data.index.setRecordSource(
      {"\"Index\"", "entry", {"entry", "word", "new"}, "SELECT entry FROM \"Index\" ORDER BY word, entry"});
  data.index.refresh();
  const bool any = data.index.rowCount() > 0;
  window.texts.wordFieldVisible = any;
  window.texts.matchesVisible = any;
  window.textsChanged();
}

void loadMatches(DataSources& data) {
  const std::string key = std::to_string(data.index.currentKey().value_or(0));
  data.matches.setRecordSource(
      {"file",
       "file",
       {"file", "directory", "name", "dsc", "retrieve"},
       "SELECT file.file FROM IndexLink INNER JOIN file ON IndexLink.File = file.file WHERE IndexLink.\"Index\" = " +
           key + " ORDER BY IndexLink.rowid"});
  data.matches.refresh();
}

std::optional<std::string> refreshKeyword(Workspace& ws, WorkProgress& progress) {
  SQLite::Database& db = ws.catalogue->db();
  const auto entry = ws.data.index.currentKey();
  std::vector<std::string> tooLong;
  ws.texts.outcome.clear();
  {
    const RefreshEnd end(ws.window(), progress);
    const std::int64_t files = fileCount(db);
    ws.setStatus(" Refreshing index...");
    if (entry && files > 0) {
      SQLite::Transaction transaction(db);
      SQLite::Statement drop(db, "Delete from indexlink where \"index\" = ?");
      drop.bind(1, *entry);
      drop.exec();
      const std::string word = ws.data.index.currentValue("word").value_or("");
      if (keywordRefusal(word)) {
        tooLong.push_back(word);
      } else if (!word.empty()) {
        linkFiles(db, {{*entry, word}}, files, progress, ws.window());
      }
      transaction.commit();
    }
  }
  if (ws.data.index.rowCount() > 0) loadMatches(ws.data);
  if (tooLong.empty()) return std::nullopt;
  return leftOut(tooLong);
}

std::optional<std::string> refreshAllKeywords(Workspace& ws, WorkProgress& progress) {
  SQLite::Database& db = ws.catalogue->db();
  std::vector<std::string> tooLong;
  ws.texts.outcome.clear();
  {
    const RefreshEnd end(ws.window(), progress);
    LinkPageCache cache(db);
    SQLite::Transaction transaction(db);
    db.exec("Delete from indexlink");
    const std::vector<Entry> entries = entriesWithWords(db, tooLong);
    ws.setStatus(" Refreshing index...");
    const std::int64_t files = fileCount(db);
    if (!entries.empty() && files > 0) {
      cache.raiseFor(entries.size());
      linkFiles(db, entries, files, progress, ws.window());
    }
    transaction.commit();
  }
  if (ws.data.index.rowCount() > 0) loadMatches(ws.data);
  if (tooLong.empty()) return std::nullopt;
  return leftOut(tooLong);
}

void newKeywordEntry(SQLite::Database& db, DataSources& data, WindowTexts& window) {
  db.exec("INSERT INTO \"Index\" (new) VALUES (-1)");
  const Key entry = db.getLastInsertRowid();
  data.index.refresh();
  data.index.findKey(entry);
  window.texts.wordFieldVisible = true;
  window.textsChanged();
}

std::optional<std::string> saveKeywordWord(DataSources& data, WindowTexts& window) {
  const auto entry = data.index.currentKey();
  if (!entry) return std::nullopt;
  if (auto refusal = keywordRefusal(data.index.currentValue("word").value_or(""))) {
    // The typed word is dropped, and the entry shown again as it is stored.
    data.index.refresh();
    data.index.findKey(*entry);
    return refusal;
  }
  data.index.commit();
  loadKeywordList(data, window);
  data.index.findKey(*entry);
  loadMatches(data);
  return std::nullopt;
}

void deleteKeywordEntry(SQLite::Database& db, DataSources& data, WindowTexts& window) {
  const auto entry = data.index.currentKey();
  if (!entry) return;
  window.setStatus(" Delete index entry [" + data.index.currentValue("word").value_or("") + "]");
  SQLite::Statement links(db, "Delete from indexlink where \"index\" = ?");
  links.bind(1, *entry);
  links.exec();
  SQLite::Statement index(db, "Delete from \"index\" where entry = ?");
  index.bind(1, *entry);
  index.exec();
  loadKeywordList(data, window);
  if (data.index.rowCount() > 0) loadMatches(data);
  window.setStatus(" Ready.");
}

void markMatch(const CatalogueHandle& handle, DataSources& data, WindowTexts& window) {
  if (!data.matches.currentKey()) return;
  data.matches.setField("retrieve", "-1");
  data.matches.commit();
  reportMarkedFiles(handle, window);
}

void goToMatch(Workspace& ws) {
  const auto file = ws.data.matches.currentKey();
  if (!file) return;
  const auto directory = ws.data.matches.currentValue("directory");
  ws.navigation.currentDirectory = keyIn(directory, "file", "directory");
  changeDirectory(ws);
  showDirectoryCaptions(ws);
  ws.data.filesList.findKey(*file);
}

bool wordOccursIn(std::string_view word, std::string_view name, std::string_view dsc, std::string_view userdsc,
                  std::string_view notes) {
  WordMatcher matcher({std::string(word)});
  bool found = false;
  matcher.match({name, dsc, userdsc, notes}, [&](std::size_t) { found = true; });
  return found;
}

}  // namespace foliot
