#pragma once
// The directories above a directory up to its site's top, as paths, exports and fetches name a
// file: each directory's parent and name read once, however many paths pass through it (a path
// ten thousand levels deep, or a thousand files in one directory, read each level once).

#include "core/base/Basics.h"

#include <SQLiteCpp/Statement.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace SQLite {
class Database;
}

namespace foliot {

class DirectoryLevels {
 public:
  explicit DirectoryLevels(SQLite::Database& db);

  // The names from the site's top down to the directory itself; a directory the catalogue does
  // not hold ends the walk, and a damaged catalogue's loop of parents is walked once.
  std::vector<const std::string*> namesOf(Key directory);

 private:
  struct Level {
    Key above;
    std::string name;
  };
  const Level* levelOf(Key directory);

  SQLite::Statement parent_;
  std::unordered_map<Key, Level> levels_;  // a node's place stays put: names point into it
};

}  // namespace foliot
