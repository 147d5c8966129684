#pragma once
// Places in the catalogue as a terminal names them: HOST, HOST/DIR/DIR and HOST/DIR/NAME, the
// path from the site's top, letter case ignored as the catalogue ignores it.

#include "core/base/NavigationState.h"
#include "core/catalogue/DirectoryLevels.h"

#include <SQLiteCpp/Database.h>

#include <optional>
#include <string>
#include <unordered_map>

namespace foliot::cli {

struct Place {
  Key site = 0;
  Key directory = 0;  // 0: the site itself
  std::string host;   // as the catalogue spells it
};

// The site and directory a HOST[/PATH] names; none when the catalogue has no such place.
std::optional<Place> findPlace(SQLite::Database& db, const std::string& place);

// The file HOST/PATH/NAME names; none when there is none.
std::optional<Key> findFile(SQLite::Database& db, const std::string& place);

// A directory's path from its site's top, "/pub/msdos"; each directory is read once.
class DirectoryPaths {
 public:
  explicit DirectoryPaths(SQLite::Database& db);
  const std::string& pathOf(Key directory);
  const std::string& hostOf(Key site);

 private:
  DirectoryLevels levels_;
  SQLite::Statement host_;
  std::unordered_map<Key, std::string> paths_;
  std::unordered_map<Key, std::string> hosts_;
};

}  // namespace foliot::cli
