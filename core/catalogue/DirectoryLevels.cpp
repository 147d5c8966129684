/*
 * Climbs from a directory to its top through one reused statement, remembering each level it
 * finds. The returned pointers lead into that memory, so they must not outlive the object.
 */
#include "core/catalogue/DirectoryLevels.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <unordered_set>

namespace foliot {

DirectoryLevels::DirectoryLevels(SQLite::Database& db)
    : parent_(db, "SELECT above, name FROM directory WHERE directory = ?") {}

const DirectoryLevels::Level* DirectoryLevels::levelOf(Key directory) {
  if (const auto it = levels_.find(directory); it != levels_.end()) return &it->second;
  // A statement already stepped must be reset before it takes a new binding.
  parent_.reset();
  parent_.bind(1, directory);
  if (!parent_.executeStep()) return nullptr;
  Level level{parent_.getColumn(0).getInt64(), parent_.getColumn(1).getString()};
  return &levels_.emplace(directory, std::move(level)).first->second;
}

std::vector<const std::string*> DirectoryLevels::namesOf(Key directory) {
  std::vector<const std::string*> names;
  std::unordered_set<Key> seen;
  // A parent of 0 ends the climb, as does a directory met before.
  for (Key at = directory; at != 0 && seen.insert(at).second;) {
    const Level* level = levelOf(at);
    if (!level) break;
    names.push_back(&level->name);
    at = level->above;
  }
  std::reverse(names.begin(), names.end());
  return names;
}

}  // namespace foliot
