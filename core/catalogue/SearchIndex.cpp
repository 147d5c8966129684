#include "core/catalogue/SearchIndex.h"

#include "core/catalogue/SearchWork.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot {
namespace {

// Trigrams of every character, letter case folded; detail=none keeps only which files hold a
// trigram, not where: a search tests its candidates against the files anyway. The values are
// read from `file` itself (external content), so the index holds no second copy of the text.
//
// The update trigger compares in binary, so that a change of letter case counts as a change.
// It keeps the values the index holds for a file, the first time they change; the delete
// trigger takes a file's entry out with those values, or with the file's own when none are kept.
constexpr const char* kCreateSearchIndex = R"sql(
CREATE VIRTUAL TABLE file_search USING fts5(name, dsc, userdsc, notes, content='file', content_rowid='file',
                                            tokenize='trigram', detail=none);
CREATE TABLE file_search_state (
  id      INTEGER PRIMARY KEY CHECK (id = 1),
  indexed INTEGER NOT NULL
);
INSERT INTO file_search_state (id, indexed) VALUES (1, 0);
CREATE TABLE file_search_pending (
  file    INTEGER PRIMARY KEY,
  name    TEXT,
  dsc     TEXT,
  userdsc TEXT,
  notes   TEXT
);
CREATE TRIGGER file_search_update AFTER UPDATE OF name, dsc, userdsc, notes ON file
WHEN old.file <= (SELECT indexed FROM file_search_state)
 AND (old.name IS NOT new.name COLLATE BINARY OR old.dsc IS NOT new.dsc COLLATE BINARY
      OR old.userdsc IS NOT new.userdsc COLLATE BINARY OR old.notes IS NOT new.notes COLLATE BINARY)
BEGIN
  INSERT OR IGNORE INTO file_search_pending (file, name, dsc, userdsc, notes)
  VALUES (old.file, old.name, old.dsc, old.userdsc, old.notes);
END;
CREATE TRIGGER file_search_delete AFTER DELETE ON file
WHEN old.file <= (SELECT indexed FROM file_search_state)
BEGIN
  INSERT INTO file_search (file_search, rowid, name, dsc, userdsc, notes)
  SELECT 'delete', old.file, old.name, old.dsc, old.userdsc, old.notes
  WHERE NOT EXISTS (SELECT 1 FROM file_search_pending WHERE file = old.file);
  INSERT INTO file_search (file_search, rowid, name, dsc, userdsc, notes)
  SELECT 'delete', file, name, dsc, userdsc, notes FROM file_search_pending WHERE file = old.file;
  DELETE FROM file_search_pending WHERE file = old.file;
END;
)sql";

// Changed files up to a key (?1): out with the values they were indexed with, in again with
// their own.
constexpr const char* kUnindexPending =
    "INSERT INTO file_search (file_search, rowid, name, dsc, userdsc, notes) "
    "SELECT 'delete', file, name, dsc, userdsc, notes FROM file_search_pending WHERE file <= ?1";
constexpr const char* kReindexPending =
    "INSERT INTO file_search (rowid, name, dsc, userdsc, notes) "
    "SELECT f.file, f.name, f.dsc, f.userdsc, f.notes FROM file_search_pending AS p CROSS JOIN file AS f ON f.file = p.file "
    "WHERE p.file <= ?1";
constexpr const char* kClearPendingUpTo = "DELETE FROM file_search_pending WHERE file <= ?1";
constexpr const char* kClearPending = "DELETE FROM file_search_pending";
constexpr const char* kChangedSlice =
    "SELECT max(file), count(*) FROM (SELECT file FROM file_search_pending ORDER BY file LIMIT ?1)";

// New files, a slice of keys at a time, so that the progress moves.
constexpr std::int64_t kFilesPerStep = 20000;
constexpr const char* kSlice =
    "SELECT max(file), count(*) FROM (SELECT file FROM file WHERE file > ?1 ORDER BY file LIMIT ?2)";
constexpr const char* kIndexSlice =
    "INSERT INTO file_search (rowid, name, dsc, userdsc, notes) "
    "SELECT file, name, dsc, userdsc, notes FROM file WHERE file > ?1 AND file <= ?2";
constexpr const char* kSetIndexed = "UPDATE file_search_state SET indexed = ?1";

std::int64_t indexedUpTo(SQLite::Database& db) {
  return db.execAndGet("SELECT indexed FROM file_search_state").getInt64();
}

std::int64_t count(SQLite::Database& db, const char* sql, std::int64_t key) {
  SQLite::Statement query(db, sql);
  query.bind(1, key);
  query.executeStep();
  return query.getColumn(0).getInt64();
}

// Everything createSearchIndex() makes, FTS5's own tables included.
constexpr const char* kParts[] = {"file_search",         "file_search_data",   "file_search_idx",
                                  "file_search_docsize", "file_search_config", "file_search_state",
                                  "file_search_pending", "file_search_update", "file_search_delete"};

bool intact(SQLite::Database& db) {
  SQLite::Statement part(db, "SELECT count(*) FROM sqlite_master WHERE name = ?1");
  for (const char* name : kParts) {
    part.bind(1, name);
    part.executeStep();
    const bool there = part.getColumn(0).getInt() == 1;
    part.reset();
    if (!there) return false;
  }
  return db.execAndGet("SELECT count(*) FROM file_search_state").getInt() == 1;
}

// Files up to the mark, against the files the index holds (one size row each).
bool agreesWithMark(SQLite::Database& db) {
  const std::int64_t files = db.execAndGet("SELECT count(*) FROM file").getInt64() -
                             count(db, "SELECT count(*) FROM file WHERE file > ?1", indexedUpTo(db));
  return files == db.execAndGet("SELECT count(*) FROM file_search_docsize").getInt64();
}

// What is left of the index goes. An FTS5 table that lost one of its own tables cannot even
// be dropped: its schema row is taken out, then its tables one by one.
void dropSearchIndex(SQLite::Database& db) {
  db.exec(
      "DROP TRIGGER IF EXISTS file_search_update; DROP TRIGGER IF EXISTS file_search_delete; "
      "DROP TABLE IF EXISTS file_search_state; DROP TABLE IF EXISTS file_search_pending");
  try {
    db.exec("SAVEPOINT drop_search; DROP TABLE IF EXISTS file_search; RELEASE drop_search");
  } catch (const SQLite::Exception&) {
    db.exec("ROLLBACK TO drop_search; RELEASE drop_search");
    db.exec(
        "PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE type = 'table' AND name = 'file_search'; "
        "PRAGMA writable_schema = RESET");
  }
  for (const char* shadow : {"file_search_data", "file_search_idx", "file_search_docsize", "file_search_config"}) {
    db.exec(std::string("DROP TABLE IF EXISTS ") + shadow);
  }
}

// Up to `files` of the files behind, the changed ones first (by key), then the newest: out of
// the index with the values it holds and in again, or in for the first time, the mark moved
// past them. Returns how many; 0 when nothing is behind.
std::int64_t indexSome(SQLite::Database& db, std::int64_t files) {
  SQLite::Statement changed(db, kChangedSlice);
  changed.bind(1, files);
  changed.executeStep();
  const std::int64_t pending = changed.getColumn(1).getInt64();
  const std::int64_t lastPending = pending > 0 ? changed.getColumn(0).getInt64() : 0;
  changed.reset();
  if (pending > 0) {
    for (const char* sql : {kUnindexPending, kReindexPending, kClearPendingUpTo}) {
      SQLite::Statement step(db, sql);
      step.bind(1, lastPending);
      step.exec();
    }
  }
  const std::int64_t room = files - pending;
  if (room <= 0) return pending;
  const std::int64_t from = indexedUpTo(db);
  SQLite::Statement slice(db, kSlice);
  slice.bind(1, from);
  slice.bind(2, room);
  slice.executeStep();
  const std::int64_t added = slice.getColumn(1).getInt64();
  if (added == 0) return pending;
  const std::int64_t to = slice.getColumn(0).getInt64();
  slice.reset();
  SQLite::Statement index(db, kIndexSlice);
  index.bind(1, from);
  index.bind(2, to);
  index.exec();
  SQLite::Statement set(db, kSetIndexed);
  set.bind(1, to);
  set.exec();
  return pending + added;
}

}  // namespace

bool searchIndexNeedsRepair(SQLite::Database& db) { return !intact(db) || !agreesWithMark(db); }

void repairSearchIndex(SQLite::Database& db, const SearchIndexProgress& progress) {
  SearchWork work(db);
  if (!intact(db)) {
    dropSearchIndex(db);
    createSearchIndex(db);
  } else if (!agreesWithMark(db)) {
    // Indexed afresh from the files as they are; nothing is pending then.
    db.exec("INSERT INTO file_search (file_search) VALUES ('rebuild')");
    db.exec(kClearPending);
    db.exec("UPDATE file_search_state SET indexed = coalesce((SELECT max(file) FROM file), 0)");
  }
  catchUpSearchIndex(db, progress);
  work.commit();
}

void createSearchIndex(SQLite::Database& db) { db.exec(kCreateSearchIndex); }

std::int64_t searchIndexBacklog(SQLite::Database& db) {
  const std::int64_t indexed = indexedUpTo(db);
  return count(db, "SELECT count(*) FROM file WHERE file > ?1", indexed) +
         db.execAndGet("SELECT count(*) FROM file_search_pending").getInt64();
}

void catchUpSearchIndex(SQLite::Database& db, const SearchIndexProgress& progress) {
  SearchWork work(db);
  const std::int64_t total = searchIndexBacklog(db);
  if (total == 0) {
    work.commit();
    return;
  }
  std::int64_t done = 0;
  if (progress) progress(done, total);
  for (;;) {
    const std::int64_t files = indexSome(db, kFilesPerStep);
    if (files == 0) break;
    done += files;
    if (progress) progress(done, total);
  }
  work.commit();
}

std::int64_t catchUpSearchIndexPart(SQLite::Database& db, std::int64_t files) {
  SearchWork work(db);
  const std::int64_t indexed = indexSome(db, files);
  work.commit();
  return indexed;
}

}  // namespace foliot
