/*
 * Turns typed places into catalogue keys, and keys back into hosts and paths. On the way down the
 * text is split at its slashes, the first part picks the site, and each further part picks a
 * directory below the one before; a part without a match ends the walk with no result. A file is
 * found by walking everything before the last slash and then matching the name in that directory.
 * On the way back each answer is kept as long as its object lives, so a later change to the
 * catalogue does not show in it.
 */
#include "cli/CataloguePlaces.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <vector>

namespace foliot::cli {
namespace {

std::vector<std::string> segments(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t slash = text.find('/', start);
    const std::size_t end = slash == std::string::npos ? text.size() : slash;
    // Empty parts are dropped, so "/host//pub/" gives just "host" and "pub".
    if (end > start) parts.push_back(text.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

std::optional<Key> siteNamed(SQLite::Database& db, const std::string& host, std::string& spelled) {
  SQLite::Statement query(db, "SELECT site, ipname FROM site WHERE ipname = ? ORDER BY site LIMIT 1");
  query.bind(1, host);
  if (!query.executeStep()) return std::nullopt;
  spelled = query.getColumn(1).getString();
  return query.getColumn(0).getInt64();
}

// The directory below `above` (0: the site's top) of that name.
std::optional<Key> directoryNamed(SQLite::Statement& query, Key site, Key above, const std::string& name) {
  // SQLite refuses new bindings on a statement that was stepped and not reset, and one statement
  // serves every part of the path.
  query.reset();
  query.bind(1, site);
  query.bind(2, above);
  query.bind(3, name);
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getInt64();
}

constexpr const char* kDirectoryNamed =
    "SELECT directory FROM directory WHERE site = ? AND above = ? AND name = ? ORDER BY directory LIMIT 1";

}  // namespace

std::optional<Place> findPlace(SQLite::Database& db, const std::string& place) {
  const auto parts = segments(place);
  if (parts.empty()) return std::nullopt;
  Place found;
  const auto site = siteNamed(db, parts[0], found.host);
  if (!site) return std::nullopt;
  found.site = *site;
  SQLite::Statement query(db, kDirectoryNamed);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // The key found last is the parent of the next part: for "host/pub/msdos", pub is sought below
    // 0 and msdos below pub's key.
    const auto directory = directoryNamed(query, found.site, found.directory, parts[i]);
    if (!directory) return std::nullopt;
    found.directory = *directory;
  }
  return found;
}

std::optional<Key> findFile(SQLite::Database& db, const std::string& place) {
  const std::size_t slash = place.find_last_of('/');
  if (slash == std::string::npos || slash + 1 == place.size()) return std::nullopt;
  const auto directory = findPlace(db, place.substr(0, slash));
  // Directory 0 means the text before the last slash was a host alone, so "host/readme" names no
  // file.
  if (!directory || directory->directory == 0) return std::nullopt;
  SQLite::Statement query(db, "SELECT file FROM file WHERE directory = ? AND name = ? ORDER BY file LIMIT 1");
  query.bind(1, directory->directory);
  query.bind(2, place.substr(slash + 1));
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getInt64();
}

DirectoryPaths::DirectoryPaths(SQLite::Database& db)
    : levels_(db), host_(db, "SELECT ipname FROM site WHERE site = ?") {}

const std::string& DirectoryPaths::pathOf(Key directory) {
  if (const auto it = paths_.find(directory); it != paths_.end()) return it->second;
  std::string path;
  for (const std::string* name : levels_.namesOf(directory)) path += "/" + *name;
  // The reference handed out stays good while the map grows, since an unordered_map does not move
  // its elements.
  return paths_.emplace(directory, std::move(path)).first->second;
}

const std::string& DirectoryPaths::hostOf(Key site) {
  if (const auto it = hosts_.find(site); it != hosts_.end()) return it->second;
  host_.reset();
  host_.bind(1, site);
  // A site key without a row is remembered as an empty host.
  std::string host = host_.executeStep() ? host_.getColumn(0).getString() : std::string();
  return hosts_.emplace(site, std::move(host)).first->second;
}

}  // namespace foliot::cli
