#pragma once
// A catalogue of version 1 has no search index: it gets one once, on its first open by a
// program that searches, before anything else is read from it.

#include "core/search/SearchIndex.h"

namespace SQLite { class Database; }

namespace foliot {

// The open catalogue is of version 1 and has no search index yet.
bool needsSearchIndex(SQLite::Database& db);

// Creates the search index, indexes every file and raises the catalogue to the current version,
// all in one transaction: an interrupted upgrade leaves the catalogue at version 1, to be
// upgraded at the next open. Nothing is done when another FOLIOT has upgraded it meanwhile.
// The progress is told the files indexed so far and the files to index, between steps.
void buildSearchIndex(SQLite::Database& db, const SearchIndexProgress& progress = {});

}  // namespace foliot
