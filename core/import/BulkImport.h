#pragma once
// How an import keeps the file list's order indexes: row by row, or, when the listing is large
// against the catalogue, dropped inside the import's transaction and built again before its
// commit. A rollback, an abort or a kill brings them back with the rows, since SQLite's schema
// changes are part of the transaction.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace foliot {

// The listing's lines, guessed from its size before a byte of it is read; 0 when it has no
// size (a folder, or a file that cannot be looked at).
std::int64_t estimatedListingLines(const std::string& path);

// Whether building the order indexes afresh after the load is cheaper than keeping them row by
// row: a sort of every file against a B-tree insert per listed line and index.
bool bulkImportPays(std::int64_t listingLines, std::int64_t catalogueFiles);

// The page cache an import runs with, within the program's memory bound; the connection's own
// size comes back when the import ends.
class ImportPageCache {
 public:
  explicit ImportPageCache(SQLite::Database& db);
  ~ImportPageCache();
  ImportPageCache(const ImportPageCache&) = delete;
  ImportPageCache& operator=(const ImportPageCache&) = delete;

 private:
  SQLite::Database& db_;
  std::int64_t previous_;
};

// The list-order indexes of `file` (but the one an import only appends to), taken out inside
// the caller's transaction and created again, each with the very text it had, by restore().
class ListOrderIndexesSetAside {
 public:
  explicit ListOrderIndexesSetAside(SQLite::Database& db);
  // None was dropped (or the catalogue has none of them): nothing to build again.
  bool none() const { return definitions_.empty(); }
  // between: called after each index is built; the import's yield to the window system.
  void restore(const std::function<void()>& between);

 private:
  SQLite::Database& db_;
  std::vector<std::string> definitions_;
};

}  // namespace foliot
