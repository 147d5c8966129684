#pragma once
// The search index: an FTS5 trigram index of every file's name, dsc, userdsc and notes, kept
// in step with `file`.
//
// Files are indexed by key. Every file whose key is at most file_search_state.indexed is in
// file_search: with the values it holds now, or, once one of the four columns has changed,
// with the values file_search_pending keeps for it (the update trigger puts them there).
// Files with a larger key, those added since the last catch-up, are not indexed yet. A
// search looks at all three: the index's candidates, the pending files and the newer files,
// and tests each against the file as it is, so it is right whether or not the index has
// caught up. catchUpSearchIndex() indexes what is behind in a few statements.
//
// Why no trigger writes the index row by row: FTS5 writes its pending terms to disk at every
// statement savepoint, and inside an import's transaction every statement on a table with
// triggers opens one; a trigger on INSERT alone, even one that never fires, makes every
// insert of an import write a statement journal. New files are found by key instead: keys
// are never reused and a new file always gets a larger key than any before.

#include <cstdint>
#include <functional>

namespace SQLite {
class Database;
}

namespace foliot {

// Told the files indexed so far and the files to index, between steps of the work.
using SearchIndexProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Creates the index, its bookkeeping tables and triggers; no file is indexed yet.
void createSearchIndex(SQLite::Database& db);

// The files whose index entries are missing or out of date.
std::int64_t searchIndexBacklog(SQLite::Database& db);

// Whether the index is whole and agrees with its mark: all its tables and triggers are there,
// and it holds as many files as there are files up to the mark (another program may have added
// files with keys below it, or dropped a table). Counts two small indexes.
bool searchIndexNeedsRepair(SQLite::Database& db);
// Builds what is missing of the index again and indexes every file, in one transaction.
void repairSearchIndex(SQLite::Database& db, const SearchIndexProgress& progress = {});

// Indexes the files added since the last catch-up and those whose text changed, in one
// transaction (or inside the caller's). Cheap when nothing is behind.
void catchUpSearchIndex(SQLite::Database& db, const SearchIndexProgress& progress = {});

// Indexes up to `files` of the files behind (the changed ones first), in a transaction of its
// own (or inside the caller's): a catch-up in parts, each whole. Returns how many; 0 when
// nothing is behind.
std::int64_t catchUpSearchIndexPart(SQLite::Database& db, std::int64_t files);

}  // namespace foliot
