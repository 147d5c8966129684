#pragma once
// A file of the catalogue as a row of output: where it is, its date, its description and flags.

#include "cli/CataloguePlaces.h"
#include "cli/RowWriter.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace foliot::cli {

// host, path, name, date, description, local description, new, deleted, retrieve, size.
const std::vector<std::string>& fileColumns();

// `HOST/PATH/NAME  DATE  DESCRIPTION`.
std::string fileLine(const Fields& row);

// A flag column of the catalogue (0, or -1 for set) as "1" or "0".
inline std::string flag(const SQLite::Column& column) { return column.getInt64() != 0 ? "1" : "0"; }

class FileRows {
 public:
  explicit FileRows(SQLite::Database& db);
  // The row of the file with that key, or none when it is gone; its site is given too.
  std::optional<Fields> row(Key file, Key& site);

 private:
  DirectoryPaths paths_;
  SQLite::Statement query_;
};

}  // namespace foliot::cli
