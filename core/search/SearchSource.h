#pragma once
// The search over the whole catalogue: every file whose name, description (dsc), local
// description (userdsc) or notes hold the term, letter case ignored, in the order of an
// all-files list.
//
// A match is what `column LIKE '%term%'` finds, with the term's % and _ taken literally: letter
// case is ignored for A-Z only. (The index's trigrams fold the case of other letters too, but
// every candidate is tested with LIKE, which compares them as they are: "É" finds "É", not "é".)
// A term of three characters or more is looked up in the search index; a shorter one, which
// no trigram can hold, is tested against every file. The empty term lists every file.
//
// Given the catalogue, a term of two words or more is looked up by its rarest trigrams only:
// intersecting every trigram of two common words costs more than testing the few more files
// that the rarest three let through. How rare each is, is guessed from a sample of its files;
// the three share no character of the term where it allows, since trigrams side by side in one
// word are held by much the same files.

#include "core/catalogue/DataSource.h"

#include <string>

namespace SQLite {
class Database;
}

namespace foliot {

// The rows of the first screen of a list, and more.
inline constexpr int kSearchFirstScreenRows = 40;

// Candidates kept at most for a first screen: with fewer, it may be found among them (by
// testing each, or by walking the list's order and reading only those met); with more, it is
// found by walking the list's order and testing file after file.
inline constexpr int kSearchManyCandidates = 100000;

// Every match, for a list and the File page: the columns and table of the all-files list
// (fileListSource), ordered as the all-files list of order % 10 orders them (0 name, 1 date
// newest first, 2 dsc, 3 userdsc, 4 deleted, 5 retrieve, 6 new). The term is bound, never
// part of the statement.
RecordSource searchSource(const std::string& term, int order, SQLite::Database* db = nullptr);

// The first `rows` rows of the same list, in the same order, found without going through every
// match: shown first, while the whole list is read.
RecordSource searchSource(const std::string& term, int order, int rows, SQLite::Database* db = nullptr);

// Both of the above from one look at the index: the first screen and every match.
struct SearchLists {
  RecordSource firstScreen;
  RecordSource all;
};
SearchLists searchLists(const std::string& term, int order, int rows, SQLite::Database* db = nullptr);

}  // namespace foliot
