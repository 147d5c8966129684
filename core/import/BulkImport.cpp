#include "core/import/BulkImport.h"

#include "core/catalogue/Schema.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace foliot {
namespace {

// A star index line runs about 56 bytes, an ls-lR line more: the guess errs towards fewer lines.
constexpr std::int64_t kBytesPerLine = 64;
// Below this, setting the indexes aside saves too little to be worth changing the schema.
constexpr std::int64_t kFewestBulkLines = 20000;
// SQLite's sorter may take as much again while an index is built: with 16 MB a 1,000,000-line
// import peaked at 62 MB, too near the program's 64 MB bound; 8 MB leaves room.
constexpr std::int64_t kImportCacheKiB = 8 * 1024;

// An import gives a new file retrieve 0 and the largest key, and changes no file's retrieve:
// each of its rows goes at the end of that index, or of its directory's part of it, which costs
// less than sorting it again.
bool onlyAppendedTo(std::string_view index) {
  return index == "file_by_retrieve" || index == "file_by_directory_retrieve";
}

// SQLite as built here overwrites every page it frees with zeros, which puts each page of a
// dropped index into the rollback journal and writes it back: seconds for the order indexes of
// a million files. Their pages hold nothing but copies of columns that stay in `file`, so they
// are freed as they are (secure_delete = FAST still clears what is deleted inside a page); the
// index built again takes them over in the same transaction.
class PagesOfCopiesLeftAsTheyAre {
 public:
  explicit PagesOfCopiesLeftAsTheyAre(SQLite::Database& db)
      : db_(db), previous_(db.execAndGet("PRAGMA secure_delete").getInt()) {
    db_.execAndGet("PRAGMA secure_delete = FAST");
  }
  ~PagesOfCopiesLeftAsTheyAre() {
    try {
      // The pragma reads 2 for FAST but takes only the word.
      db_.execAndGet(std::string("PRAGMA secure_delete = ") + (previous_ == 2 ? "FAST" : std::to_string(previous_)));
    } catch (const SQLite::Exception&) {
      // A connection that cannot take a pragma has failed already; the import says so.
    }
  }
  PagesOfCopiesLeftAsTheyAre(const PagesOfCopiesLeftAsTheyAre&) = delete;
  PagesOfCopiesLeftAsTheyAre& operator=(const PagesOfCopiesLeftAsTheyAre&) = delete;

 private:
  SQLite::Database& db_;
  int previous_;
};

}  // namespace

std::int64_t estimatedListingLines(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return 0;
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::int64_t>(bytes) / kBytesPerLine;
}

// Adding to 1,000,000 files (docs/performance.md, Import): the two ways cost about the same
// for a quarter as many lines, and the bulk one is well ahead at a half; below a quarter,
// sorting every file again costs more than the rows it saves.
bool bulkImportPays(std::int64_t listingLines, std::int64_t catalogueFiles) {
  return listingLines >= kFewestBulkLines && listingLines * 2 >= catalogueFiles;
}

ImportPageCache::ImportPageCache(SQLite::Database& db)
    : db_(db), previous_(db.execAndGet("PRAGMA cache_size").getInt64()) {
  db_.exec("PRAGMA cache_size = " + std::to_string(-kImportCacheKiB));
}

ImportPageCache::~ImportPageCache() {
  try {
    db_.exec("PRAGMA cache_size = " + std::to_string(previous_));
  } catch (const SQLite::Exception&) {
    // A connection that cannot take a pragma has failed already; the import says so.
  }
}

ListOrderIndexesSetAside::ListOrderIndexesSetAside(SQLite::Database& db) : db_(db) {
  SQLite::Statement definition(db_, "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1");
  std::vector<std::string> names;
  for (const FileIndex& index : kListOrderIndexes) {
    const char* name = index.name;
    if (onlyAppendedTo(name)) continue;
    definition.bind(1, name);
    if (definition.executeStep() && !definition.getColumn(0).isNull()) {
      definitions_.push_back(definition.getColumn(0).getString());
      names.emplace_back(name);
    }
    definition.reset();
  }
  // SQLite refuses to drop an index while another statement of the connection is still
  // reading (a list window's, during an import from the main window): then nothing is dropped
  // and the import keeps the indexes row by row.
  db_.exec("SAVEPOINT set_aside_order_indexes");
  try {
    const PagesOfCopiesLeftAsTheyAre fast(db_);
    for (const std::string& name : names) db_.exec("DROP INDEX \"" + name + "\"");
  } catch (const SQLite::Exception& e) {
    if ((e.getErrorCode() & 0xff) != SQLITE_LOCKED) throw;
    db_.exec("ROLLBACK TO set_aside_order_indexes");
    definitions_.clear();
  }
  db_.exec("RELEASE set_aside_order_indexes");
}

void ListOrderIndexesSetAside::restore(const std::function<void()>& between) {
  for (const std::string& sql : definitions_) {
    db_.exec(sql);
    if (between) between();
  }
  definitions_.clear();
}

}  // namespace foliot
