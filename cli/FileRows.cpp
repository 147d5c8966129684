/*
 * Reads one file's record by key and lays it out as text fields, with the host and path looked up
 * through a cache shared by all rows.
 */
#include "cli/FileRows.h"

namespace foliot::cli {

// The order is a contract: row() fills its fields in this order and fileLine() picks them by
// position.
const std::vector<std::string>& fileColumns() {
  static const std::vector<std::string> columns = {
      "host", "path", "name", "date", "description", "local_description", "new", "deleted", "retrieve", "size"};
  return columns;
}

// The path brings its own leading slash, so "host", "/pub" and "a.zip" join to "host/pub/a.zip".
std::string fileLine(const Fields& row) {
  return oneLine(row[0] + row[1] + "/" + row[2]) + "  " + textField(row[3]) + "  " + textField(row[4]);
}

FileRows::FileRows(SQLite::Database& db)
    : paths_(db),
      query_(
          db,
          "SELECT site, directory, name, date, dsc, userdsc, new, deleted, retrieve, size FROM file WHERE file = ?") {}

std::optional<Fields> FileRows::row(Key file, Key& site) {
  query_.reset();
  query_.bind(1, file);
  if (!query_.executeStep()) return std::nullopt;
  // The caller's site is set only when the row exists; otherwise it keeps its old value.
  site = query_.getColumn(0).getInt64();
  return Fields{paths_.hostOf(site),
                paths_.pathOf(query_.getColumn(1).getInt64()),
                query_.getColumn(2).getString(),
                query_.getColumn(3).getString(),
                query_.getColumn(4).getString(),
                query_.getColumn(5).getString(),
                flag(query_.getColumn(6)),
                flag(query_.getColumn(7)),
                flag(query_.getColumn(8)),
                query_.getColumn(9).getString()};
}

}  // namespace foliot::cli
