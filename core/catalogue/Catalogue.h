#pragma once
// The open catalogue file: one SQLite database, checked for our tables and version on open.

#include <SQLiteCpp/Database.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace foliot {

// The catalogue is missing, is not a database, or is not one of ours; or another program holds
// its lock beyond the busy timeout, and it could not be looked at.
class CatalogueError : public std::runtime_error {
 public:
  explicit CatalogueError(const std::string& what, bool inUse = false) : std::runtime_error(what), inUse_(inUse) {}
  // Locked, not damaged: the file may be sound.
  bool inUse() const { return inUse_; }

 private:
  bool inUse_;
};

// Whether the failure is another program's lock held beyond the busy timeout (SQLITE_BUSY,
// SQLITE_LOCKED), from SQLite or from the opening of a catalogue.
bool isCatalogueBusy(const std::exception& failure);

class Catalogue {
 public:
  // Opens an existing catalogue for reading and writing; never creates one.
  // Throws CatalogueError when the file is missing, damaged, foreign, or of a version this
  // program neither reads nor upgrades. An older version it upgrades opens as it is.
  explicit Catalogue(const std::string& path);

  SQLite::Database& db() { return *db_; }
  // Why nothing could be saved into this catalogue (the file or its folder is read-only), or
  // nothing when it can be written.
  std::optional<std::string> whyNotWritable() const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::unique_ptr<SQLite::Database> db_;
};

}  // namespace foliot
