#pragma once
// The files marked for retrieval, as the fetch needs them, and what a fetch writes back: the
// mark cleared and the day of the fetch, for every fetched file in one transaction.

#include "core/base/NavigationState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace foliot {

struct MarkedFile {
  Key file = 0;
  std::string host;                      // the site's host name
  std::string mirror;                    // the site's mirror address, "" when it has none
  std::vector<std::string> directories;  // from the site's top down
  std::string name;
  std::optional<std::int64_t> size;
};

// Every marked file, or those of one site; by site, directory and name.
std::vector<MarkedFile> readMarkedFiles(SQLite::Database& db, std::optional<Key> site = std::nullopt);

std::int64_t countMarkedFiles(SQLite::Database& db, std::optional<Key> site = std::nullopt);

// Clears the mark of each file and sets its fetch date ("YYYY-MM-DD HH:MM").
void recordRetrieved(SQLite::Database& db, const std::vector<Key>& files, const std::string& when);

// The local time now as the fetch date is written.
std::string retrievedNow();

}  // namespace foliot
