#pragma once
// The step that gives a catalogue of version 1 its search index (core/upgrade runs it).

#include "core/search/SearchIndex.h"

namespace SQLite { class Database; }

namespace foliot {

// Creates the search index and indexes every file, inside the caller's transaction. The
// progress is told the files indexed so far and the files to index, between steps.
void addSearchIndex(SQLite::Database& db, const SearchIndexProgress& progress = {});

}  // namespace foliot
