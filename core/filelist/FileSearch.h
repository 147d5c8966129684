#pragma once
// The search over every file of the catalogue, shown in the file list: typing a term lists the
// files whose name, description, local description or notes hold it.

#include "core/catalogue/DataSource.h"

#include <string>
#include <vector>

namespace foliot {

struct BrowseTexts;
struct DataSources;
struct WindowTexts;
struct Workspace;

// Lists the matches of term in the order of the file list mode; the empty term ends the search
// and lists what the mode lists. The first screen comes at once; finishSearch() reads the rest.
void searchFiles(Workspace& ws, const std::string& term);
// Reads every match of the current search (after its first screen has been shown); nothing when
// no search is on.
void finishSearch(DataSources& data, WindowTexts& window, int fileListMode, SQLite::Database* db);

bool searching(const BrowseTexts& texts);

// The two lists of a search read elsewhere: its first screen, then every match, in the order of
// the file list mode.
std::vector<RecordSource> searchSources(const std::string& term, int fileListMode, SQLite::Database* db);
// Shows the keys of one of those lists, read elsewhere from the catalogue as it is now: the first
// screen starts the search, all the matches (complete) finish it and keep the current file current.
void showSearchMatches(DataSources& data, WindowTexts& window, const std::string& term, const RecordSource& source,
                       std::vector<Key> keys, bool complete);

}  // namespace foliot
