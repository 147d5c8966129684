/*
 * Stores the sites, directories and files of an import in the SQLite catalogue, adding what is new
 * and updating what is there. The calls work through shared navigation state: the site comes
 * first, entering a directory walks its path and makes it current, and each file then goes under
 * both. A directory entered for the first time is remembered with the highest file key of that
 * moment, and files found again are noted in a temporary table. finish() has to come last: it
 * marks as deleted the older files of those directories that were not noted.
 */
#include "core/import/Reconciler.h"

#include "core/import/ImportTexts.h"
#include "core/ports/ImportProgress.h"
#include "core/ports/Messages.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

namespace foliot {
namespace {

// Where several rows share a natural identity, the oldest is the one used.
constexpr const char* kFindSite = "SELECT site FROM site WHERE ipname = ? ORDER BY site LIMIT 1";
constexpr const char* kInsertSite = "INSERT INTO site (ipname, ipaddress) VALUES (?, ?)";

// The parent is part of a level's identity, so "games" under two different parents gives two rows.
// A top level has 0 as its parent.
constexpr const char* kFindDirectory =
    "SELECT directory FROM directory WHERE name = ? AND site = ? AND above = ? ORDER BY directory LIMIT 1";
constexpr const char* kInsertLevel = "INSERT INTO directory (name, above, site) VALUES (?, ?, ?)";
constexpr const char* kInsertLastLevel =
    "INSERT INTO directory (name, dsc, userdsc, above, site) VALUES (?, ?, ?, ?, ?)";
// A local description counts as empty when it holds no text, with or without a value.
constexpr const char* kEditLastLevel =
    "UPDATE directory SET dsc = ?1, userdsc = CASE WHEN userdsc IS NULL OR userdsc = '' THEN ?1 ELSE userdsc END "
    "WHERE directory = ?2";
constexpr const char* kLastUpdated = "SELECT lastup FROM directory WHERE directory = ?";
constexpr const char* kSetLastUpdated = "UPDATE directory SET lastup = ? WHERE directory = ?";
// The files a line found, kept apart from the catalogue for the length of one import. A file's
// row is rewritten once: updated when it is found, or marked at the end when it is not, instead
// of marked first and then updated again.
constexpr const char* kNoteFound = "INSERT OR IGNORE INTO temp.import_found (file) VALUES (?)";
// A temporary table lives as long as the connection, so rows of an earlier import have to be
// cleared before a new one notes its files.
constexpr const char* kClearFound = "DELETE FROM temp.import_found";
constexpr const char* kCreateFound = "CREATE TEMP TABLE IF NOT EXISTS import_found (file INTEGER PRIMARY KEY)";
// coalesce turns the NULL that max gives on an empty table into 0, a limit below which no file
// lies.
constexpr const char* kLastFileKey = "SELECT coalesce(max(file), 0) FROM file";
// A file already marked keeps its row as it is.
constexpr const char* kMarkFilesDeleted =
    "UPDATE file SET deleted = -1 WHERE directory = ?1 AND file <= ?2 AND deleted IS NOT -1 "
    "AND file NOT IN (SELECT file FROM temp.import_found)";

constexpr const char* kFindFile =
    "SELECT file FROM file WHERE site = ? AND directory = ? AND name = ? ORDER BY file LIMIT 1";
// A field the listing does not carry (?4: dates, ?5: descriptions, ?6 a size of none) leaves
// the stored one as it is.
constexpr const char* kUpdateFile =
    "UPDATE file SET date = CASE WHEN ?4 THEN ?1 ELSE date END, updated = -1, dsc = CASE WHEN ?5 THEN ?2 ELSE dsc END, "
    "userdsc = CASE WHEN ?5 AND (userdsc IS NULL OR userdsc = '') THEN ?2 ELSE userdsc END, "
    "size = coalesce(?6, size), deleted = 0, new = 0 WHERE file = ?3";
// ?5 fills both descriptions, so a new file starts with its local one equal to the listed one.
constexpr const char* kInsertFile =
    "INSERT INTO file (site, directory, date, name, dsc, userdsc, deleted, new, size) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?5, 0, -1, ?6)";

}  // namespace

void createFoundFilesTable(SQLite::Database& db) { db.exec(kCreateFound); }

namespace {

// Runs a query whose parameters are already bound and returns the first column of its first row,
// or none. The value is taken before the reset, and the reset is needed because SQLite refuses new
// bindings on a statement that is still stepping.
std::optional<Key> firstKey(SQLite::Statement& query) {
  std::optional<Key> key;
  if (query.executeStep()) key = query.getColumn(0).getInt64();
  query.reset();
  return key;
}

void bindDate(SQLite::Statement& statement, int index, const std::optional<std::string>& date) {
  if (date) {
    statement.bind(index, *date);
  } else {
    // Binds NULL. SQLite keeps bindings across a reset, so without this a file with no date would
    // get the date of the file before it.
    statement.bind(index);
  }
}

void bindSize(SQLite::Statement& statement, int index, const std::optional<std::int64_t>& size) {
  if (size) {
    statement.bind(index, *size);
  } else {
    statement.bind(index);
  }
}

}  // namespace

// Without a cache from the caller the object makes its own, so ownStatements_ has to be built
// before statements_, and both before the three file statements. Those are fetched once here
// because they run for each file line.
Reconciler::Reconciler(SQLite::Database& db, NavigationState& navigation, ImportCounters& counters,
                       ImportProgress& progress, Messages& messages, StatementCache* statements)
    : db_(db),
      navigation_(navigation),
      counters_(counters),
      progress_(progress),
      messages_(messages),
      ownStatements_(statements ? nullptr : std::make_unique<StatementCache>(db)),
      statements_(statements ? *statements : *ownStatements_),
      findFile_(statements_(kFindFile)),
      updateFile_(statements_(kUpdateFile)),
      insertFile_(statements_(kInsertFile)) {}

void Reconciler::addSite(const std::string& hostName, const std::string& address) {
  SQLite::Statement& find = statements_(kFindSite);
  find.bind(1, hostName);
  if (const auto site = firstKey(find)) {
    // A known site keeps its stored address; the one in the header is used only for a new row.
    navigation_.currentSite = *site;
  } else {
    progress_.setCounter(ImportCounter::SitesAdded, ++counters_.sitesAdded);
    SQLite::Statement& insert = statements_(kInsertSite);
    insert.bind(1, hostName);
    insert.bind(2, address);
    insert.exec();
    navigation_.currentSite = db_.getLastInsertRowid();
  }
  progress_.setStatus(std::string(texts::kGotSite) + hostName);
}

Key Reconciler::findOrAddLevel(const std::string& name, bool last, const std::optional<std::string>& title) {
  const std::string cacheKey =
      std::to_string(navigation_.currentSite) + '/' + std::to_string(navigation_.parentDirectory) + '/' + name;
  // The cache spares a query for levels that many paths share. A titled last level goes to the
  // catalogue even when cached, since its description must still be written: "pub" may have been
  // cached as the parent of "pub/games" before it is listed with a title of its own.
  if (const auto cached = levels_.find(cacheKey); cached != levels_.end() && !(last && title)) return cached->second;
  // The second argument is true only for a last level with a title, so a level without one is
  // inserted with no description, and a stored description is not overwritten by an empty text.
  const Key key = findOrAddLevelInCatalogue(name, last && title.has_value(), title.value_or(""));
  levels_.emplace(cacheKey, key);
  return key;
}

Key Reconciler::findOrAddLevelInCatalogue(const std::string& name, bool last, const std::string& title) {
  SQLite::Statement& find = statements_(kFindDirectory);
  find.bind(1, name);
  find.bind(2, navigation_.currentSite);
  find.bind(3, navigation_.parentDirectory);
  if (const auto found = firstKey(find)) {
    if (last) {
      SQLite::Statement& edit = statements_(kEditLastLevel);
      edit.bind(1, title);
      edit.bind(2, *found);
      edit.exec();
    }
    return *found;
  }
  progress_.setCounter(ImportCounter::DirectoriesAdded, ++counters_.directoriesAdded);
  if (last) {
    SQLite::Statement& insert = statements_(kInsertLastLevel);
    insert.bind(1, name);
    insert.bind(2, title);
    insert.bind(3, title);
    insert.bind(4, navigation_.parentDirectory);
    insert.bind(5, navigation_.currentSite);
    insert.exec();
  } else {
    SQLite::Statement& insert = statements_(kInsertLevel);
    insert.bind(1, name);
    insert.bind(2, navigation_.parentDirectory);
    insert.bind(3, navigation_.currentSite);
    insert.exec();
  }
  // The row key has to be read before any other insert on this connection replaces it.
  return db_.getLastInsertRowid();
}

// Decides whether a directory may be loaded, by comparing its stored update text with the
// listing's. A different text is stored at once and the load goes on; an equal one puts the
// question to the user. A yes holds for the later directories of the import, a no returns false.
bool Reconciler::checkAlreadyLoaded(Key directory, const std::string& lastUpdated) {
  SQLite::Statement& query = statements_(kLastUpdated);
  query.bind(1, directory);
  query.executeStep();
  const SQLite::Column column = query.getColumn(0);
  // The text is copied out before the reset, which ends the life of the column's data. A NULL
  // becomes no value and so differs even from an empty update text.
  const std::optional<std::string> stored = column.isNull() ? std::nullopt : std::optional(column.getString());
  query.reset();
  if (stored == lastUpdated) {
    if (loadAgainAnswered_) return true;
    loadAgainAnswered_ = messages_.ask(
        {std::string(texts::kAlreadyLoaded), std::string(texts::kAlreadyLoadedTitle), MessageStyle::YesNo});
    return loadAgainAnswered_;
  }
  SQLite::Statement& set = statements_(kSetLastUpdated);
  set.bind(1, lastUpdated);
  set.bind(2, directory);
  set.exec();
  return true;
}

// Follows a path from the top, finding or adding one level at a time, with parentDirectory
// carrying each key to the next step. "/pub/games" looks up "pub" under 0, then "games" under the
// key of "pub", and returns the key of "games". Only one leading slash is dropped, and a path of
// "/" alone gives a single level with an empty name.
Key Reconciler::walkPath(const std::string& path, const std::optional<std::string>& title, bool titled) {
  navigation_.parentDirectory = 0;
  std::string_view rest = path;
  if (rest.starts_with('/')) rest.remove_prefix(1);
  for (;;) {
    const std::size_t slash = rest.find('/');
    const bool last = slash == std::string_view::npos;
    const std::string level(last ? rest : rest.substr(0, slash));
    navigation_.parentDirectory = findOrAddLevel(level, last && titled, title);
    if (last) break;
    rest.remove_prefix(slash + 1);
  }
  return navigation_.parentDirectory;
}

bool Reconciler::enterDirectory(const std::string& path, const std::optional<std::string>& title,
                                const std::string& lastUpdated) {
  navigation_.currentDirectory = walkPath(path, title, title.has_value());
  // A directory named again becomes current and takes its title, but is neither asked about nor
  // put down for marking a second time.
  if (!entered_.insert(navigation_.currentDirectory).second) return true;

  if (!checkAlreadyLoaded(navigation_.currentDirectory, lastUpdated)) return false;
  progress_.setStatus(std::string(texts::kGotDirectory) + (title ? *title : path));

  // An empty list means this is the first directory of the import, the moment to prepare the table
  // of found files.
  if (toMark_.empty()) {
    createFoundFilesTable(db_);
    statements_(kClearFound).exec();
    statements_(kClearFound).reset();
  }
  // The highest key so far is the limit for marking. If it is 500, files up to 500 can be marked
  // at the end, and a file added later as 501 is left alone without being noted.
  toMark_.emplace_back(navigation_.currentDirectory, firstKey(statements_(kLastFileKey)).value_or(0));
  return true;
}

void Reconciler::noteFound(Key file) {
  // Before any directory is entered there is nothing to mark, and no table to note in.
  if (toMark_.empty()) return;
  SQLite::Statement& note = statements_(kNoteFound);
  note.bind(1, file);
  note.exec();
}

void Reconciler::finish() {
  if (toMark_.empty()) return;
  // The statement's IS NOT test also takes rows whose deleted value is NULL, which a plain
  // inequality would pass over.
  SQLite::Statement& mark = statements_(kMarkFilesDeleted);
  for (const auto& [directory, lastKey] : toMark_) {
    mark.bind(1, directory);
    mark.bind(2, lastKey);
    mark.exec();
    mark.reset();
  }
  // With the list empty a second call does nothing, and the next directory entered prepares the
  // table afresh.
  toMark_.clear();
  statements_(kClearFound).exec();
  statements_(kClearFound).reset();
}

bool Reconciler::addDirectoryPath(const std::string& path, const std::string& title, const std::string& lastUpdated) {
  return enterDirectory(path, title, lastUpdated);
}

bool Reconciler::addListedDirectory(const std::string& path, const std::optional<std::string>& title,
                                    const std::string& lastUpdated) {
  return enterDirectory(path, title, lastUpdated);
}

// Makes the levels exist without entering the directory, so its files are not marked and later
// files still go to the current one. parentDirectory, however, is left at the last level of this
// path.
void Reconciler::addDirectoryOnly(const std::string& path) {
  const Key current = navigation_.currentDirectory;
  walkPath(path, std::nullopt, false);
  navigation_.currentDirectory = current;
}

void Reconciler::addFile(const FileLine& file) {
  findFile_.bind(1, navigation_.currentSite);
  findFile_.bind(2, navigation_.currentDirectory);
  findFile_.bind(3, file.name);
  // A name that the listing repeats finds the row its first line made and updates it, so it counts
  // once as added and once as updated.
  if (const auto found = firstKey(findFile_)) {
    progress_.setCounter(ImportCounter::FilesUpdated, ++counters_.filesUpdated);
    bindDate(updateFile_, 1, file.date);
    updateFile_.bind(2, file.description);
    updateFile_.bind(3, *found);
    // These two decide whether the listing's value or the stored one wins. A listing that carries
    // dates but has an unreadable one therefore sets the stored date to NULL.
    updateFile_.bind(4, file.listsDate ? 1 : 0);
    updateFile_.bind(5, file.listsDescription ? 1 : 0);
    bindSize(updateFile_, 6, file.size);
    updateFile_.exec();
    updateFile_.reset();
    noteFound(*found);
  } else {
    progress_.setCounter(ImportCounter::FilesAdded, ++counters_.filesAdded);
    insertFile_.bind(1, navigation_.currentSite);
    insertFile_.bind(2, navigation_.currentDirectory);
    bindDate(insertFile_, 3, file.date);
    insertFile_.bind(4, file.name);
    insertFile_.bind(5, file.description);
    bindSize(insertFile_, 6, file.size);
    insertFile_.exec();
    insertFile_.reset();
  }
}

}  // namespace foliot
